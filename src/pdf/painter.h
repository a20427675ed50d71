// TPDFPainter: the text of the selected content stream, to which drawing operators are appended.
#pragma once

#include <functional>
#include <string>

namespace pdf {

class TPDFPainter {
  public:
    // Forgets the text and every remembered graphics state.
    virtual void Reset();
    // Starts from the text of a content stream.
    void LoadText(std::string text);
    const std::string& text() const { return text_; }

    // Appends raw operator text and marks the text as changed.
    void Append(std::string_view operators);

    // True when the text changed since it was last stored.
    bool dirty() const { return dirty_; }
    void MarkStored() { dirty_ = false; }

    int precision = 4;

    virtual ~TPDFPainter() = default;

  protected:
    std::string text_;
    bool dirty_ = false;
};

}  // namespace pdf
