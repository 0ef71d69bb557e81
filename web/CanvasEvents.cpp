/*
 * Connects the browser page to the game: it creates the WebGL2 context, forwards the page's events
 * to a CanvasInput, and reaches localStorage and the page's own functions through small JavaScript
 * bodies. Emscripten calls the handlers as plain functions, so what they share sits in the one
 * Listening object that Listener() returns. ListenToPage fills that object before it registers any
 * handler, because the handlers use its Input pointer at once. A handler's return value tells the
 * browser whether to skip its default action: EM_TRUE skips it.
 */
#include "web/CanvasEvents.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "web/KeyCodes.h"

namespace Quellbank::Web {
namespace {

// clang-format off
EM_JS(void, qb_canvas_origin, (const char* selector, double* origin), {
    const canvas = document.querySelector(UTF8ToString(selector));
    const rect = canvas ? canvas.getBoundingClientRect() : {left: 0, top: 0};
    HEAPF64[origin >> 3] = rect.left;
    HEAPF64[(origin >> 3) + 1] = rect.top;
});

// Returns a copy of the text on the module's heap, which the caller must free, or 0 when there is
// none.
EM_JS(char*, qb_storage_read, (const char* key), {
    let text = null;
    try {
        // Browsers can throw here, for example when storage is blocked for the page; text then
        // stays null and the key reads as absent.
        text = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
    }
    if (text === null) {
        return 0;
    }
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});

EM_JS(int, qb_storage_write, (const char* key, const char* text), {
    try {
        // A full or blocked storage throws, which the caller sees as a 0 result.
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

// Calls the named function of window.quellbankPage with one text. When the page defines no such
// object or function, nothing happens.
EM_JS(void, qb_page_call, (const char* name, const char* text), {
    const page = window.quellbankPage;
    const call = page && page[UTF8ToString(name)];
    if (call) {
        call(UTF8ToString(text));
    }
});
// clang-format on

struct Listening {
    // A copy of its own, since FromDocument needs the selector at events long after ListenToPage
    // has returned.
    std::string Selector;
    // Not owned: the CanvasInput must live as long as the handlers can be called.
    CanvasInput* Input = nullptr;
    // May be empty; OnVisibility checks before calling it.
    std::function<void()> OnHidden;
    // Mouse moves and releases are followed on the whole document, so a drag
    // that leaves the canvas still ends; their positions are made relative
    // to the canvas here.
    glm::vec2 FromDocument(const EmscriptenMouseEvent& event) const {
        double origin[2] = {0.0, 0.0};
        // The origin is asked for at every event because scrolling or a new layout moves the
        // canvas. With its left edge at 100, a clientX of 130 gives x = 30, and a clientX of 80
        // gives -20.
        qb_canvas_origin(Selector.c_str(), origin);
        return {static_cast<float>(event.clientX - origin[0]),
                static_cast<float>(event.clientY - origin[1])};
    }
};

// Built at the first call and shared by all handlers from then on.
Listening& Listener() {
    static Listening listening;
    return listening;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void*) {
    CanvasInput& input = *Listener().Input;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        // The list also holds fingers that did not cause this event; without this check, lifting
        // one finger would end the others too.
        if (!touch.isChanged) {
            continue;
        }
        const glm::vec2 at(static_cast<float>(touch.targetX), static_cast<float>(touch.targetY));
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                input.TouchStart(touch.identifier, at);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                input.TouchMove(touch.identifier, at);
                break;
            // Reached by touchend and touchcancel, so a cancelled finger does not stay down.
            default:
                input.TouchEnd(touch.identifier, at);
                break;
        }
    }
    // No scrolling, zooming or mouse events made up from the fingers.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*) {
    CanvasInput& input = *Listener().Input;
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            // This event is registered on the canvas itself, so its target position is already
            // relative to the canvas, unlike the document-wide moves and releases below.
            input.MouseDown(event->button, {static_cast<float>(event->targetX),
                                            static_cast<float>(event->targetY)});
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            input.MouseMove(Listener().FromDocument(*event));
            return EM_FALSE;
        default:
            input.MouseUp(event->button, Listener().FromDocument(*event));
            return EM_FALSE;
    }
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void*) {
    // A release always counts, so that a key let go of while Ctrl is down
    // is not held on.
    if (type == EMSCRIPTEN_EVENT_KEYUP) {
        Listener().Input->KeyUp(event->code);
        return EM_FALSE;
    }
    if (event->ctrlKey || event->altKey || event->metaKey) {
        // The browser's own shortcuts.
        return EM_FALSE;
    }
    // Only keys the game knows are kept from the browser. A repeat of such a key is kept from it
    // as well, though KeyDown ignores repeats.
    const bool known = KeyOfCode(event->code).has_value();
    Listener().Input->KeyDown(event->code, event->repeat != 0);
    // Tab, Space and the arrows would move the focus or scroll the page.
    return known ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    Listener().Input->LiftEverything();
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden) {
        Listener().Input->LiftEverything();
        // The input is already lifted when the callback runs.
        if (Listener().OnHidden) {
            Listener().OnHidden();
        }
    }
    return EM_FALSE;
}

}  // namespace

CanvasContext::CanvasContext(std::string selector) : selector_(std::move(selector)) {
    EmscriptenWebGLContextAttributes attributes;
    // Fills in every default first, so the lines below need to set only what the game chooses
    // itself.
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // Without an alpha channel the page behind the canvas cannot show through.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_TRUE;
    // Every frame draws the whole picture.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    context_ = emscripten_webgl_create_context(selector_.c_str(), &attributes);
    // A valid handle is positive. Throwing from the constructor means the destructor does not run,
    // so no missing context is destroyed.
    if (context_ <= 0) {
        throw PageError("this browser offers no WebGL2, which the game draws with");
    }
    // WebGL calls act on the current context, so this has to come before any drawing.
    emscripten_webgl_make_context_current(context_);
}

CanvasContext::~CanvasContext() {
    emscripten_webgl_destroy_context(context_);
}

glm::ivec2 CanvasContext::DrawableSize() const {
    int width = 0;
    int height = 0;
    emscripten_get_canvas_element_size(selector_.c_str(), &width, &height);
    return {width, height};
}

glm::vec2 CanvasContext::CssSize() const {
    double width = 0.0;
    double height = 0.0;
    emscripten_get_element_css_size(selector_.c_str(), &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

void ListenToPage(const std::string& selector, CanvasInput& input, std::function<void()> onHidden) {
    Listening& listening = Listener();
    listening.Selector = selector;
    listening.Input = &input;
    listening.OnHidden = std::move(onHidden);
    // Points into the stored copy, not into the caller's string.
    const char* canvas = listening.Selector.c_str();
    // The null is the user data, which the handlers ignore in favour of Listener(); EM_TRUE asks
    // for the capture phase.
    emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
    // Keys are taken from the window, so they arrive without the canvas having the focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnBlur);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
}

std::optional<std::string> LocalStorage::Read(const std::string& key) {
    char* text = qb_storage_read(key.c_str());
    // Null covers both an absent key and a storage that cannot be read; a stored empty text comes
    // back as an empty string instead.
    if (text == nullptr) {
        return std::nullopt;
    }
    std::string copy(text);
    // The JavaScript side allocated this with _malloc, so it is freed here, once the copy is made.
    std::free(text);
    return copy;
}

bool LocalStorage::Write(const std::string& key, const std::string& text) {
    return qb_storage_write(key.c_str(), text.c_str()) != 0;
}

void ShowProblem(const std::string& message) {
    qb_page_call("problem", message.c_str());
}

void TellPageGameFinished() {
    qb_page_call("finished", "");
}

void TellPageFirstFrame() {
    qb_page_call("firstFrame", "");
}

}  // namespace Quellbank::Web
