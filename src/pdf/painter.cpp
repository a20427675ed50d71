#include "pdf/painter.h"

namespace pdf {

void TPDFPainter::Reset() {
    text_.clear();
    dirty_ = false;
}

void TPDFPainter::LoadText(std::string text) {
    text_ = std::move(text);
    dirty_ = false;
}

void TPDFPainter::Append(std::string_view operators) {
    text_ += operators;
    dirty_ = true;
}

}  // namespace pdf
