// Deal codes and payment addresses to the deals' places. A hash table in 64
// shards: a table rehashes as it grows, and one of all 200,000 keys of
// 100,000 deals would hold the lock some 50 ms at once; a shard is a
// sixty-fourth of that.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

namespace devd {

class KeyIndex {
public:
    // The place stored for `key`, or nullptr.
    const size_t* Find(const std::string& key) const {
        const auto& shard = ShardOf(key);
        auto it = shard.find(key);
        return it == shard.end() ? nullptr : &it->second;
    }
    // Stores `index` for `key` unless it has one; the place it has then.
    size_t Add(const std::string& key, size_t index) { return ShardOf(key).try_emplace(key, index).first->second; }
    void Erase(const std::string& key) { ShardOf(key).erase(key); }
    void Reserve(size_t keys) {
        for (auto& shard : shards_) shard.reserve(keys / kShards + 1);
    }
    void Clear() {
        for (auto& shard : shards_) shard.clear();
    }

private:
    static constexpr size_t kShards = 64;
    using Shard = std::unordered_map<std::string, size_t>;

    // The hash's top bits pick the shard; the table inside uses the low ones.
    Shard& ShardOf(const std::string& key) { return shards_[std::hash<std::string>{}(key) >> 58]; }
    const Shard& ShardOf(const std::string& key) const { return shards_[std::hash<std::string>{}(key) >> 58]; }

    std::array<Shard, kShards> shards_;
};

}  // namespace devd
