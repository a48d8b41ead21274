#pragma once
#include <string>

#include "Outcome.h"

// The printed forms of the reply halves written out plainly, as the commands
// describe them: the library's inserting lookups on a copy of the reply, so
// a member of the wrong kind ends in a JSON library error, which the checks
// read as "unreadable". The decided readings of absent and null members are
// spelled out where they differ from that.

Outcome StatusForm(const std::string& reply);
Outcome InfoForm(const std::string& reply, const std::string& bkaddress);
Outcome RatingForm(const std::string& reply);
Outcome FeedbacksForm(const std::string& reply, int fb);
Outcome UpdateForm(const std::string& reply);
Outcome CreateForm(const std::string& reply);
Outcome DealStatusForm(const std::string& reply, bool checkPaid);
Outcome ActionForm(const std::string& reply);

// The bodies sent back after a lookup reply.
std::string CompleteBody(const std::string& lookupReply, int refund);
std::string CancelBody(const std::string& lookupReply, const std::string& message, const std::string& sign);
std::string NegativeBody(const std::string& lookupReply, const std::string& message, const std::string& sign);
