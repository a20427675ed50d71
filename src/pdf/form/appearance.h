// A form field's normal appearance stream: background, border in its style, rotation and the
// value drawn in the field's font, so that the field looks right before a viewer touches it.
#pragma once

namespace pdf {

class TPDFDictionary;
class TPDFDocument;
class TPDFForm;

// Builds the field's appearance, or removes it when the form leaves drawing to viewers. Fields
// without a positive width and height, and kinds without a drawn appearance, are left alone.
void RegenerateAppearance(TPDFDocument& document, TPDFForm& form, TPDFDictionary& field);

}  // namespace pdf
