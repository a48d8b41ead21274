#pragma once
#include <cstddef>
#include <string>

// Reply texts of a chosen size for the benchmarks and the bench daemon. Every
// generator is deterministic, so figures from two runs weigh the same bytes.

// Words and blanks with a line end now and then, no markup.
std::string PlainText(std::size_t bytes);
// A "<pre>" element where every other word is wrapped in "<b>" and "</b>".
std::string DenseMarkup(std::size_t bytes);
// Bytes of every value 0..255, as a query value might hold them.
std::string MixedBytes(std::size_t bytes);
// The standard base64 of the given number of payload bytes.
std::string Base64Text(std::size_t bytes);

// The account status envelope whose base64 payload is a "<pre>" element of
// dense markup, sized so that the whole reply is about the given size.
std::string StatusEnvelope(std::size_t replyBytes);
// The deal lookup envelope whose base64 payload is plain text, sized so that
// the whole reply is about the given size.
std::string DealStatusEnvelope(std::size_t replyBytes);
// The feedback list reply with the given number of records.
std::string FeedbackList(std::size_t records);
// A feedback list of about the given size.
std::string FeedbackListOfSize(std::size_t replyBytes);
// A deal lookup reply whose record carries a long description, sized so that
// the whole reply is about the given size.
std::string DealLookupReply(std::size_t replyBytes);
