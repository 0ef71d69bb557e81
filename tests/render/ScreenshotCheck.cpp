// Checks a picture that quellbank drew with --screenshot against the report of
// the same run, which lists the widgets drawn in it:
//
//   screenshot_check --image P --report R --size WxH
//                    [--button NAME] [--text NAME] [--varied]
//
//   --size     the picture is W by H pixels, as the report says too;
//   --button   the clickable image of the object NAME shows its own colour over
//              most of its rectangle (its caption may cover the rest);
//   --text     the text label of the object NAME has text, and pixels of its
//              colour lie inside its rectangle;
//   --varied   the picture is not one colour: many colours, none covering
//              nearly all of it.
//
// Prints each failed check and exits 1, or exits 0.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/RenderError.h"
#include "engine/render/Screenshot.h"

namespace {

using Engine::Render::Picture;

int failures = 0;

void Fail(const std::string& message) {
    std::cerr << "screenshot_check: " << message << '\n';
    ++failures;
}

bool EndsWithName(const std::string& path, const std::string& name) {
    return path == name || (path.size() > name.size() &&
                            path.compare(path.size() - name.size(), name.size(), name) == 0 &&
                            path[path.size() - name.size() - 1] == '/');
}

const nlohmann::json* FindWidget(const nlohmann::json& ui, const std::string& name,
                                 const std::string& kind) {
    for (const nlohmann::json& widget : ui) {
        if (widget.value("kind", "") == kind && EndsWithName(widget.value("path", ""), name)) {
            return &widget;
        }
    }
    return nullptr;
}

// Counts the pixels of the rectangle (bottom-up pixels) that are within
// tolerance of the colour.
std::pair<long, long> CountColour(const Picture& picture, const nlohmann::json& rect,
                                  const nlohmann::json& colour, int tolerance) {
    const int x0 = std::max(0, static_cast<int>(rect[0].get<float>() + 0.5f));
    const int y0 = std::max(0, static_cast<int>(rect[1].get<float>() + 0.5f));
    const int x1 = std::min(picture.Size.x, static_cast<int>(rect[2].get<float>()));
    const int y1 = std::min(picture.Size.y, static_cast<int>(rect[3].get<float>()));
    long matching = 0;
    long total = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = picture.At(x, picture.Size.y - 1 - y);
            const int r = static_cast<int>(p >> 24);
            const int g = static_cast<int>((p >> 16) & 255);
            const int b = static_cast<int>((p >> 8) & 255);
            ++total;
            if (std::abs(r - colour[0].get<int>()) <= tolerance &&
                std::abs(g - colour[1].get<int>()) <= tolerance &&
                std::abs(b - colour[2].get<int>()) <= tolerance) {
                ++matching;
            }
        }
    }
    return {matching, total};
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options;
    bool varied = false;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--varied") {
            varied = true;
        } else if (i + 1 < argc) {
            options[name] = argv[++i];
        } else {
            std::cerr << "screenshot_check: " << name << " needs a value\n";
            return 2;
        }
    }
    if (!options.contains("--image") || !options.contains("--report") ||
        !options.contains("--size")) {
        std::cerr << "usage: screenshot_check --image P --report R --size WxH [--button NAME] "
                     "[--text NAME] [--varied]\n";
        return 2;
    }

    Picture picture;
    nlohmann::json report;
    try {
        picture = Engine::Render::ReadPng(options["--image"]);
        std::ifstream in(options["--report"]);
        report = nlohmann::json::parse(in);
    } catch (const std::exception& error) {
        std::cerr << "screenshot_check: " << error.what() << '\n';
        return 1;
    }
    const nlohmann::json ui = report["screenshot"].value("ui", nlohmann::json::array());

    const std::string size = options["--size"];
    const std::string actual =
        std::to_string(picture.Size.x) + "x" + std::to_string(picture.Size.y);
    if (actual != size) {
        Fail("the picture is " + actual + " pixels, expected " + size);
    }
    if (report["screenshot"]["size"] != nlohmann::json{picture.Size.x, picture.Size.y}) {
        Fail("the report gives the picture's size as " + report["screenshot"]["size"].dump());
    }

    if (options.contains("--button")) {
        const nlohmann::json* button = FindWidget(ui, options["--button"], "image");
        if (button == nullptr || !button->value("button", false)) {
            Fail("no clickable image of an object named \"" + options["--button"] + "\" was drawn");
        } else if ((*button)["color"][3].get<int>() < 250) {
            Fail("the button \"" + options["--button"] + "\" is drawn see-through");
        } else {
            const auto [matching, total] =
                CountColour(picture, (*button)["drawn"], (*button)["color"], 6);
            if (total == 0 || matching * 2 < total) {
                Fail("the button \"" + options["--button"] + "\" shows its colour " +
                     (*button)["color"].dump() + " on " + std::to_string(matching) + " of " +
                     std::to_string(total) + " pixels of its rectangle");
            }
        }
    }

    if (options.contains("--text")) {
        const nlohmann::json* text = FindWidget(ui, options["--text"], "text");
        if (text == nullptr) {
            Fail("no text label of an object named \"" + options["--text"] + "\" was drawn");
        } else if (text->value("text", "").empty()) {
            Fail("the label \"" + options["--text"] + "\" has no text");
        } else {
            const auto [matching, total] =
                CountColour(picture, (*text)["rect"], (*text)["color"], 24);
            if (matching < 20) {
                Fail("the label \"" + options["--text"] + "\" (\"" + text->value("text", "") +
                     "\") left only " + std::to_string(matching) + " pixels of its colour in its " +
                     std::to_string(total) + "-pixel rectangle");
            }
        }
    }

    if (varied) {
        std::map<std::uint32_t, long> colours;
        for (int y = 0; y < picture.Size.y; y += 2) {
            for (int x = 0; x < picture.Size.x; x += 2) {
                ++colours[picture.At(x, y)];
            }
        }
        long most = 0;
        long all = 0;
        for (const auto& [colour, count] : colours) {
            most = std::max(most, count);
            all += count;
        }
        if (colours.size() < 64 || most * 10 > all * 9) {
            Fail("the picture is nearly one colour: " + std::to_string(colours.size()) +
                 " colours, the commonest on " + std::to_string(most * 100 / std::max(all, 1L)) +
                 "% of it");
        }
    }
    return failures == 0 ? 0 : 1;
}
