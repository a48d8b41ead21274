#pragma once
// A reply read as it comes, as the road reads it, in parts of the sizes
// given (the last one taken again until the reply has come); the follower
// starts on the first part.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CompactJson.h"
#include "Failure.h"
#include "ReplyFollower.h"

// The reply as it came, in the room it came into. whole false: each part
// given once, then the reading given up (as at a deadline).
inline std::string FollowedInParts(const std::string& reply, const FollowReply& follow,
                                   const std::vector<std::size_t>& parts, bool whole = true) {
    std::string came;
    came.reserve(reply.size() + 1);
    ReplyFollower follower(follow, 1);
    for (std::size_t at = 0, k = 0; at < reply.size(); ++k) {
        if (!whole && k == parts.size()) break;
        const std::size_t size =
            parts.empty() ? reply.size() : std::max<std::size_t>(1, parts[std::min(k, parts.size() - 1)]);
        came.append(reply, at, size);
        at += size;
        follower.grew(came);
    }
    follower.end(whole);
    return came;
}

// Every element as a reading of records (ForEachRecord or
// ForEachArrivingRecord, through read) sees it, and how the reading ended,
// written out as one text, to compare two readings by.
inline std::string RecordLog(const std::function<ListRead(const EachRecord&)>& read) {
    const auto spanText = [](ReplySpan span) { return std::to_string(span.from) + "-" + std::to_string(span.to); };
    std::string log;
    try {
        const ListRead end = read([&](RecordKind kind, const std::vector<MemberRead>& members, ReplySpan element) {
            log += "element " + std::to_string(static_cast<int>(kind)) + " " + spanText(element) + ":";
            for (const MemberRead& member : members)
                log += member.present ? " " + spanText(member.value) + (member.asIs ? " as is " : " ") + member.compact
                                      : " absent";
            log += "\n";
        });
        log += "count " + (end.count ? std::to_string(*end.count) : std::string("none")) + ", value " +
               spanText(end.value) + (end.compact ? ", compact" : "") + (end.cutShort ? ", cut short" : "") + "\n";
    } catch (const Failure& failure) {
        log += std::string("refused: ") + failure.what() + "\n";
    }
    return log;
}
