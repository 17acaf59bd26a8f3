#pragma once
// A value or a numbered failure: the result of an operation that can fail in an
// expected way (a missing file, a damaged record). The failures are enums kept
// beside their users: storage/failures.h, platform/failures.h.

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace kelvaro {

struct Failure {
    Failure() = default;
    // From a failure enum (storage/failures.h, platform/failures.h): the number
    // is the one messages show.
    template <class Code>
    requires std::is_enum_v<Code> Failure(Code code, std::string why = {})
        : number(static_cast<int>(code)), message(std::move(why)) {}

    template <class Code>
    requires std::is_enum_v<Code>
    bool is(Code code) const { return number == static_cast<int>(code); }

    int number = 0;
    std::string message;
};

template <class T> class Outcome {
public:
    Outcome(T value) : state_(std::move(value)) {}
    Outcome(Failure failure) : state_(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<T>(state_); }
    T& value() & { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }
    const Failure& failure() const { return std::get<Failure>(state_); }

private:
    std::variant<T, Failure> state_;
};

struct Done {};
using Status = Outcome<Done>;
inline Status succeeded() {
    return Done{};
}

} // namespace kelvaro
