#pragma once
#include <string>
#include <vector>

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

// The --json lines as the library writes them: the reply read into an
// insertion-ordered tree (a repeated member name keeps its first place and
// its last value), the payload text replaced, written compactly, numbers as
// the library writes them back. The lines velk-cli writes differ only where
// a number is written otherwise or a name repeats.
std::string ReplyLineForm(const std::string& reply, bool cleaned);
std::string ElementsLineForm(const std::string& reply, const std::vector<std::size_t>& places);
// A line as that writer writes back what it reads of it.
std::string LibraryLine(const std::string& line);
