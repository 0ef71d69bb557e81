#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Quellbank::Host {

// One thing the content check found wrong: which rule (a short stable name,
// "river", "stairs"), where ("platform set 2", "scene") and what, in words.
struct ContentFinding {
    std::string Rule;
    std::string Where;
    std::string Text;

    std::string Line() const { return Where + ": " + Text + " [" + Rule + "]"; }
};

class ContentFindings {
  public:
    void Add(std::string rule, std::string where, std::string text) {
        all_.push_back({std::move(rule), std::move(where), std::move(text)});
    }
    const std::vector<ContentFinding>& All() const { return all_; }
    bool Empty() const { return all_.empty(); }

  private:
    std::vector<ContentFinding> all_;
};

// A length or position for a message: at most two decimals, no trailing zeros.
std::string Number(float value);

}  // namespace Quellbank::Host
