/*
 * Implements the toolkit's window-free rules on Control and Form: fonts inherited up the parent
 * chain, visibility and enabled state passed down from parents, the code page of each text, the
 * tab sequence, the buttons Enter and Esc press, and the layout of auto-sized forms and
 * bottom-aligned controls. Every control registers itself with its form when constructed, and that
 * list, in creation order, is what ChildrenOf, the tab walk and the button search scan. A form
 * must get its FormHost through Create before TextWidth, Show, Hide or Close, which all go through
 * Host().
 */
#include "platform/forms.h"

#include <algorithm>
#include <cstdlib>

#include "platform/forms_host.h"

namespace forms {

bool operator==(const Font& a, const Font& b) {
    return a.name == b.name && a.height == b.height && a.bold == b.bold && a.italic == b.italic &&
           a.charset == b.charset;
}

// ---- controls

Control::Control(Form& owner, Kind kind) : owner_(owner), kind_(kind) { owner.components_.push_back(this); }

// Each call walks the parent chain afresh, so a later SetFont on a container changes what its
// children report without touching them.
const Font& Control::font() const {
    if (ownFont_) return *ownFont_;
    return parent ? parent->font() : owner_.font;
}

void Control::SetBounds(int newLeft, int newTop, int newWidth, int newHeight) {
    left = newLeft;
    top = newTop;
    width = newWidth;
    height = newHeight;
}

// The recursion ends at a control whose parent is null; the form's own visibility is not
// consulted.
bool Control::Showing() const { return visible && (parent == nullptr || parent->Showing()); }

bool Control::Usable() const { return enabled && (parent == nullptr || parent->Usable()); }

// Labels, images, panels and group boxes are never tab stops, whatever their state.
bool Control::CanFocus() const {
    return kind_ == Kind::Memo || kind_ == Kind::CheckBox || kind_ == Kind::GlyphButton || kind_ == Kind::LabeledEdit;
}

// A label without its own font skips the edit's own font and takes the parent's, so SetFont on the
// edit leaves its label unchanged.
const Font& LabeledEdit::LabelFont() const {
    if (labelFont) return *labelFont;
    return parent ? parent->font() : owner().font;
}

// ---- form

std::vector<Control*> Form::ChildrenOf(const Control* parent) const {
    std::vector<Control*> children;
    // Every component is scanned, so children come in creation order; a null parent gives the
    // form's top-level controls.
    for (Control* control : components_)
        if (control->parent == parent) children.push_back(control);
    return children;
}

void Form::Create(FormHost& host) {
    // The host is set before onCreate runs, so the creation handler may already measure text or
    // show the form.
    host_ = &host;
    if (onCreate) onCreate();
}

FormHost& Form::Host() const {
    // A form used before the application created it is a wiring error.
    if (host_ == nullptr) std::abort();
    return *host_;
}

int Form::TextWidth(const std::string& text) const { return Host().TextWidth(text, font); }

void Form::Show() {
    visible_ = true;
    Host().Show();
}

void Form::Hide() {
    visible_ = false;
    Host().Hide();
}

void Form::Close() {
    visible_ = false;
    Host().Close();
}

// ---- code pages of the texts

unsigned CodePageOfCharset(int charset) { return charset == RussianCharset ? RussianCodePage : SystemCodePage; }

unsigned TextCodePage(const Control& control) {
    // A read-only memo shows a fixed text, so it keeps its font's code page. Example: with charset
    // 204 a read-only memo gives RussianCodePage, an editable one SystemCodePage.
    const bool userText = control.kind() == Kind::LabeledEdit ||
                          (control.kind() == Kind::Memo && !static_cast<const Memo&>(control).readOnly);
    return userText ? SystemCodePage : CodePageOfCharset(control.font().charset);
}

unsigned HintCodePage(const Control& control) { return CodePageOfCharset(control.font().charset); }

unsigned LabelCodePage(const LabeledEdit& edit) { return CodePageOfCharset(edit.LabelFont().charset); }

unsigned CaptionCodePage(const Form& form) { return CodePageOfCharset(form.font.charset); }

// ---- rules without a window system

bool IsContainer(const Control& control) { return control.kind() == Kind::Panel || control.kind() == Kind::GroupBox; }

namespace {

void AppendTabStops(const Form& form, const Control* parent, std::vector<Control*>& sequence) {
    std::vector<Control*> children = form.ChildrenOf(parent);
    // stable_sort keeps controls with equal tabOrder in their creation order.
    std::stable_sort(children.begin(), children.end(),
                     [](const Control* a, const Control* b) { return a->tabOrder < b->tabOrder; });
    for (Control* child : children) {
        // Only the child's own flags are tested, but a hidden or disabled container is never
        // descended into, so its whole subtree is skipped.
        if (!child->visible || !child->enabled) continue;
        if (child->CanFocus()) sequence.push_back(child);
        if (IsContainer(*child)) AppendTabStops(form, child, sequence);
    }
}

// role points at the bool member to test, isDefault or isCancel; the first match in creation order
// wins, and dynamic_cast passes over every control that is no GlyphButton.
const GlyphButton* FirstReachableButton(const Form& form, bool GlyphButton::*role) {
    for (const Control* control : form.Components()) {
        const auto* button = dynamic_cast<const GlyphButton*>(control);
        if (button && button->*role && button->Showing() && button->Usable()) return button;
    }
    return nullptr;
}

}  // namespace

std::vector<Control*> TabSequence(const Form& form) {
    std::vector<Control*> sequence;
    AppendTabStops(form, nullptr, sequence);
    return sequence;
}

Control* NextTabStop(const Form& form, const Control* from, bool backwards) {
    const std::vector<Control*> sequence = TabSequence(form);
    if (sequence.empty()) return nullptr;
    const auto at = std::find(sequence.begin(), sequence.end(), from);
    const std::size_t count = sequence.size();
    if (at == sequence.end()) return backwards ? sequence.back() : sequence.front();
    const std::size_t index = static_cast<std::size_t>(at - sequence.begin());
    // Example: with three stops, backwards from index 0 gives (0 + 3 - 1) % 3 = 2, the last stop;
    // forwards from 2 gives 0. Adding count before subtracting keeps the unsigned index from going
    // below zero.
    return sequence[backwards ? (index + count - 1) % count : (index + 1) % count];
}

const GlyphButton* ButtonForEnter(const Form& form, const Control* focused) {
    // A focused button that is hidden or disabled is not pressed; Enter then falls through to the
    // default button.
    if (focused != nullptr && focused->kind() == Kind::GlyphButton && focused->Showing() && focused->Usable())
        return static_cast<const GlyphButton*>(focused);
    if (focused != nullptr && focused->IsTextControl()) return nullptr;
    return FirstReachableButton(form, &GlyphButton::isDefault);
}

const GlyphButton* ButtonForEscape(const Form& form) { return FirstReachableButton(form, &GlyphButton::isCancel); }

Size AutoSizedClient(const Form& form) {
    Size extent;
    // Only top-level controls and their own visible flag count; the extent starts at 0,0. Example:
    // controls ending at (120, 40) and (80, 90) give 120 by 90.
    for (const Control* control : form.ChildrenOf(nullptr)) {
        if (!control->visible) continue;
        extent.width = std::max(extent.width, control->left + control->width);
        extent.height = std::max(extent.height, control->top + control->height);
    }
    return extent;
}

void ArrangeBottomAligned(Form& form, const Control* parent, Size parentClient) {
    std::vector<Control*> aligned;
    for (Control* control : form.ChildrenOf(parent))
        if (control->align == Align::Bottom) aligned.push_back(control);
    // Sorting by bottom edge, lowest first, keeps the designed stacking order.
    std::stable_sort(aligned.begin(), aligned.end(), [](const Control* a, const Control* b) {
        return a->top + a->height > b->top + b->height;
    });
    int bottom = parentClient.height;
    for (Control* control : aligned) {
        // Each control keeps its height but gets left 0 and the full client width, and the next is
        // placed on top of it. Example: client height 300 and heights 30, then 20, give tops 270
        // and 250.
        control->SetBounds(0, bottom - control->height, parentClient.width, control->height);
        bottom = control->top;
    }
}

}  // namespace forms
