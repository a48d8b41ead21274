/*
 * Runs the JSON library's event parser over a text and hands on the elements of its top-level list
 * one at a time. ForEachElement checks the depth, parses, and then asks the event handler for the
 * verdict. The handler learns from the first event whether the text is a list. Scalars directly in
 * the list go out at once, while an object or inner list grows in element_ until its closing
 * bracket. Elements leave during the parse, so those ahead of a syntax error have already reached
 * the callback when the exception is thrown.
 */
#include "OldListReader.h"

#include <optional>

#include "Failure.h"

namespace {

using DomBuilder = nlohmann::detail::json_sax_dom_parser<json>;

// The parser's events: the top-level list's own, and each element's, which a
// tree builder of its own turns into one value at a time.
class ElementEvents {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    explicit ElementEvents(const std::function<void(json&&)>& each) : each_(each) {}

    bool null() {
        return top(Top::kNull) || value([](DomBuilder& b) { return b.null(); }, nullptr);
    }
    bool boolean(bool v) {
        return top(Top::kOther) || value([&](DomBuilder& b) { return b.boolean(v); }, v);
    }
    bool number_integer(number_integer_t v) {
        return top(Top::kOther) || value([&](DomBuilder& b) { return b.number_integer(v); }, v);
    }
    bool number_unsigned(number_unsigned_t v) {
        return top(Top::kOther) || value([&](DomBuilder& b) { return b.number_unsigned(v); }, v);
    }
    bool number_float(number_float_t v, const string_t& s) {
        return top(Top::kOther) || value([&](DomBuilder& b) { return b.number_float(v, s); }, v);
    }
    bool string(string_t& v) {
        return top(Top::kOther) || value([&](DomBuilder& b) { return b.string(v); }, v);
    }
    bool binary(binary_t& v) {
        return top(Top::kOther) || value([&](DomBuilder& b) { return b.binary(v); }, v);
    }

    // Outside a list top() ends the chain with true. Inside one, open() prepares the builder and
    // returns false, so the builder still gets this event.
    bool start_object(std::size_t n) { return top(Top::kOther) || open() || builder_->start_object(n); }
    bool key(string_t& k) { return skipping() || builder_->key(k); }
    bool end_object() { return skipping() || close(builder_->end_object()); }
    bool start_array(std::size_t n) {
        // Only the first event of the text can pass this test, so a list inside another value
        // never becomes the top-level one.
        if (depth_ == 0 && kind_ == Top::kNone) {
            kind_ = Top::kList;
            depth_ = 1;
            return true;
        }
        return top(Top::kOther) || open() || builder_->start_array(n);
    }
    bool end_array() {
        if (skipping()) return true;
        if (depth_ == 1) return --depth_, true;
        return close(builder_->end_array());
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        parseError_ = true;
        return false;
    }

    bool isList() const { return kind_ == Top::kList || kind_ == Top::kNull; }
    bool failed() const { return parseError_; }
    std::size_t count() const { return count_; }

private:
    enum class Top { kNone, kList, kNull, kOther };

    // The top-level value when it is no list: its events are only checked
    // for being JSON. True means the event is dealt with.
    bool top(Top kind) {
        // Later events leave the kind alone: in {"a":null} the object has already set kOther, so
        // the null doesn't turn the text into an empty list.
        if (kind_ == Top::kNone) kind_ = kind;
        return skipping();
    }
    bool skipping() const { return kind_ != Top::kList; }

    // A part of the element being built, or a whole element.
    template <class Build, class V>
    bool value(Build build, V& v) {
        // In [7,[8]] the 7 meets no builder and is emitted at once, while the 8 goes into the tree
        // of the inner list.
        if (builder_) return build(*builder_);
        emit(json(std::move(v)));
        return true;
    }
    template <class Build>
    bool value(Build build, std::nullptr_t) {
        if (builder_) return build(*builder_);
        emit(json(nullptr));
        return true;
    }
    // Starts an element that is an object or a list; false: go on to build.
    bool open() {
        ++depth_;
        if (!builder_) builder_.emplace(element_);
        return false;
    }
    bool close(bool built) {
        // Depth 1 is the top-level list itself. For [{"a":[1]}] the depth runs 1, 2, 3, 2, 1, and
        // the object is emitted on the last step.
        if (--depth_ == 1) {
            // The builder writes into element_ by reference, so it goes before the finished tree
            // is moved out; the next object or list gets a new builder over an empty element_.
            builder_.reset();
            emit(std::move(element_));
            element_ = json();
        }
        return built;
    }
    void emit(json&& element) {
        ++count_;
        each_(std::move(element));
    }

    const std::function<void(json&&)>& each_;
    Top kind_ = Top::kNone;
    int depth_ = 0;
    json element_;
    std::optional<DomBuilder> builder_;
    std::size_t count_ = 0;
    bool parseError_ = false;
};

}  // namespace

std::size_t ForEachElement(const std::string& text, const std::function<void(json&& element)>& each,
                           const std::string& notList) {
    RequireReadableDepth(text);
    ElementEvents events(each);
    json::sax_parse(text, &events);
    // Tested before the kind, because a broken text such as "[1," has already been taken for a
    // list.
    if (events.failed()) throw NotJsonResponse();
    if (!events.isList()) throw InvalidResponse(notList);
    return events.count();
}
