#include "engine/base/RefTarget.h"

namespace Engine {

// Gives each target its own anchor and clears the anchor's Target at death, which is what
// references test.
RefTarget::RefTarget() : anchor_(std::make_shared<Detail::Anchor>()) {
    anchor_->Target = this;
}

RefTarget::RefTarget(const RefTarget&) : RefTarget() {}

RefTarget::~RefTarget() {
    // A null Target means Kill already ran, and its better epitaph is kept.
    if (anchor_->Target != nullptr) {
        // Describe() is no longer callable here: the derived parts are gone.
        anchor_->Epitaph = "object that no longer exists";
        anchor_->Target = nullptr;
    }
}

void RefTarget::Kill() {
    if (anchor_->Target == nullptr) {
        return;
    }
    // Describe is virtual, so it has to run while the derived object is still whole.
    anchor_->Epitaph = Describe();
    anchor_->Target = nullptr;
}

void RefTarget::Kill(std::string (*word)(const Detail::Anchor&), std::string text,
                     const std::type_info* type, std::shared_ptr<const Detail::Anchor> holder) {
    if (anchor_->Target == nullptr) {
        return;
    }
    anchor_->Epitaph = std::move(text);
    anchor_->Word = word;
    anchor_->Type = type;
    anchor_->Holder = std::move(holder);
    anchor_->Target = nullptr;
}

}  // namespace Engine
