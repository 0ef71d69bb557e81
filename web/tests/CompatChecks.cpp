// What compat/ adds to Emscripten's standard library, checked under node:
// the floating-point <charconv>, std::bit_cast, <coroutine> and renameat2;
// and that exceptions, which the page builds as WebAssembly's own, are caught
// where the game catches them, thrown by our code or by the standard library.
// Prints one line per failed check and exits 1 when any failed.

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <coroutine>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// Shared by every check; main turns it into the exit status.
int failures = 0;

// A failure is only counted, so the checks after it still run.
void Check(bool ok, const std::string& what) {
    if (!ok) {
        ++failures;
        std::printf("FAIL %s\n", what.c_str());
    }
}

// Without a format or precision, to_chars writes the fewest digits that read back as the same
// Number. The type therefore matters: 0.1f gives "0.1" as a float but would give a longer text as
// a double. No terminating zero is written, so the string ends at result.ptr. 64 characters are
// ample: the longest double takes 24.
template <class Number>
std::string Shortest(Number value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return result.ec == std::errc() ? std::string(text, result.ptr) : "<error>";
}

void ShortestTextReadsBack() {
    // The shorter of the fixed and scientific forms wins, and a tie goes to fixed: 0.001 and 1e-03
    // both take five characters, so "0.001" is expected, while 0.00001 loses to "1e-05". Comparing
    // text also tells -0 from 0, which == on the numbers would not.
    const std::pair<double, std::string_view> doubles[] = {
        {0.1, "0.1"},
        {1.6, "1.6"},
        {20.0, "20"},
        {-0.0, "-0"},
        {1e20, "1e+20"},
        {1e-5, "1e-05"},
        {123456.0, "123456"},
        {0.001, "0.001"},
        {1e16, "1e+16"},
        {1234567.0, "1234567"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& [value, text] : doubles) {
        Check(Shortest(value) == text,
              "to_chars(double) gave " + Shortest(value) + " for " + std::string(text));
    }
    const std::pair<float, std::string_view> floats[] = {
        {0.1f, "0.1"},
        {1.6f, "1.6"},
        {3.4028235e38f, "3.4028235e+38"},
        {0.3f, "0.3"},
        {16777216.0f, "16777216"},
    };
    for (const auto& [value, text] : floats) {
        Check(Shortest(value) == text,
              "to_chars(float) gave " + Shortest(value) + " for " + std::string(text));
    }
    // Every float in a sweep reads back as itself.
    for (std::uint32_t bits = 0x00000001u; bits < 0x7f800000u; bits += 0x000f4243u) {
        // The sweep starts at the smallest subnormal and stops below infinity's bits, so it takes
        // 2140 positive finite values.
        const float value = std::bit_cast<float>(bits);
        const std::string text = Shortest(value);
        // Zero is not in the sweep, so a from_chars that fails and leaves back alone fails the
        // check too.
        float back = 0.0f;
        std::from_chars(text.data(), text.data() + text.size(), back);
        Check(back == value, "the float " + text + " did not read back");
    }
    // 0.125 needs five characters and only two are there.
    char small[2];
    Check(std::to_chars(small, small + sizeof small, 0.125).ec == std::errc::value_too_large,
          "a short buffer is value_too_large");
    char fixed[16];
    // 2.25 is exact in binary, a true tie between 2.2 and 2.3; the even last digit wins.
    const auto one = std::to_chars(fixed, fixed + sizeof fixed, 2.25f, std::chars_format::fixed, 1);
    Check(std::string(fixed, one.ptr) == "2.2",
          "fixed with precision 1 rounds to even like printf");
}

void TextReadsAsNumbers() {
    const auto read = [](std::string_view text, double& value) {
        return std::from_chars(text.data(), text.data() + text.size(), value);
    };
    // No text here reads as 7, so a value still at 7 shows that from_chars did not write to it.
    double value = 7.0;
    auto result = read("2.5e3x", value);
    Check(result.ec == std::errc() && value == 2500.0 && *result.ptr == 'x',
          "from_chars reads 2.5e3 and stops at x");
    value = 7.0;
    Check(read(" 1", value).ec == std::errc::invalid_argument && value == 7.0,
          "leading space is invalid");
    Check(read("+1", value).ec == std::errc::invalid_argument, "a plus sign is invalid");
    Check(read("", value).ec == std::errc::invalid_argument, "empty text is invalid");
    // Only the "0" is read, as the general format knows no hex prefix; value was still 7, so the 0
    // was really written.
    result = read("0x10", value);
    Check(result.ec == std::errc() && value == 0.0 && result.ptr - 0 != nullptr,
          "0x10 reads as 0 in the general format");
    value = 7.0;
    Check(read("1e400", value).ec == std::errc::result_out_of_range && value == 7.0,
          "1e400 is out of range and leaves the value");
    result = read("-inf", value);
    Check(result.ec == std::errc() && std::isinf(value) && value < 0, "-inf reads");
    // The float overload must round straight to float, hence the comparison with 0.1f and not 0.1.
    float single = 0.0f;
    const std::string_view text = "0.1";
    Check(std::from_chars(text.data(), text.data() + text.size(), single).ec == std::errc() &&
              single == 0.1f,
          "0.1 reads as the nearest float");
}

// The least a coroutine needs from its return type. It has no destructor, so whoever holds the
// handle must destroy the frame.
struct Counting {
    struct promise_type {
        int steps = 0;
        Counting get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        // The body does not start until the first resume.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Stopping at the end keeps the frame alive, so done() and promise() may still be used
        // after the last step.
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(int) noexcept {
            ++steps;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

Counting CountTo(int n) {
    for (int i = 0; i < n; ++i) {
        co_yield i;
    }
}

void CoroutinesRunAndEnd() {
    Counting counting = CountTo(3);
    int resumes = 0;
    while (!counting.handle.done()) {
        counting.handle.resume();
        ++resumes;
    }
    // Three resumes stop at the yields of 0, 1 and 2; the fourth leaves the loop and reaches the
    // final suspend, which makes four resumes for three steps.
    Check(resumes == 4 && counting.handle.promise().steps == 3, "a coroutine runs its steps");
    const auto again =
        std::coroutine_handle<Counting::promise_type>::from_address(counting.handle.address());
    Check(again == counting.handle, "a handle comes back from its address");
    // Comes last because the promise lives in the frame. The handle in again names the same frame
    // and must not destroy it a second time.
    counting.handle.destroy();
}

void RenameWithoutReplacing() {
    // Each temporary stream closes at the end of its statement, so both files are complete before
    // the first rename.
    std::ofstream("/tmp/compat-a") << "a";
    std::ofstream("/tmp/compat-b") << "b";
    Check(renameat2(AT_FDCWD, "/tmp/compat-a", AT_FDCWD, "/tmp/compat-b", RENAME_NOREPLACE) == -1 &&
              errno == EEXIST,
          "RENAME_NOREPLACE refuses an existing target");
    Check(access("/tmp/compat-a", F_OK) == 0, "the refused file stays");
    Check(renameat2(AT_FDCWD, "/tmp/compat-a", AT_FDCWD, "/tmp/compat-c", RENAME_NOREPLACE) == 0 &&
              access("/tmp/compat-c", F_OK) == 0 && access("/tmp/compat-a", F_OK) != 0,
          "RENAME_NOREPLACE moves to a free name");
    // Moving c onto b also leaves the name c free for another run.
    Check(renameat2(AT_FDCWD, "/tmp/compat-c", AT_FDCWD, "/tmp/compat-b", 0) == 0,
          "without flags it replaces");
    // 4 lies outside RENAME_NOREPLACE's single bit.
    Check(
        renameat2(AT_FDCWD, "/tmp/compat-b", AT_FDCWD, "/tmp/compat-d", 4) == -1 && errno == EINVAL,
        "unknown flags are refused");
}

// Counts its own destructions, in a counter that must outlive it.
struct Unwound {
    int* Count;
    ~Unwound() { ++*Count; }
};

[[noreturn]] void ThrowThrough(int* unwound) {
    // Nothing but unwinding can end this guard's life, as the function never returns.
    Unwound guard{unwound};
    throw std::runtime_error("thrown");
}

void ExceptionsAreCaught() {
    int unwound = 0;
    std::string caught;
    try {
        ThrowThrough(&unwound);
    } catch (const std::exception& error) {
        caught = error.what();
    }
    // Exactly 1: the destructor was neither skipped nor run twice.
    Check(caught == "thrown" && unwound == 1,
          "an exception of ours is caught, its frames' destructors run");
    // Thrown inside the prebuilt standard library.
    bool invalid = false;
    try {
        (void)std::stoi("not a number");
    } catch (const std::invalid_argument&) {
        invalid = true;
    }
    Check(invalid, "std::stoi's invalid_argument is caught");
    bool rethrown = false;
    try {
        try {
            throw std::out_of_range("inner");
        } catch (const std::logic_error&) {
            // A bare throw passes on the original out_of_range, though it was caught as its base.
            // Throwing a copy of the logic_error would land in the catch-all below and leave
            // rethrown false.
            throw;
        }
    } catch (const std::out_of_range& error) {
        rethrown = std::string(error.what()) == "inner";
    } catch (...) {
    }
    Check(rethrown, "a rethrown exception keeps its type");
}

}  // namespace

int main() {
    ShortestTextReadsBack();
    TextReadsAsNumbers();
    CoroutinesRunAndEnd();
    RenameWithoutReplacing();
    ExceptionsAreCaught();
    std::printf("%s: %d failed\n", failures == 0 ? "ok" : "FAIL", failures);
    return failures == 0 ? 0 : 1;
}
