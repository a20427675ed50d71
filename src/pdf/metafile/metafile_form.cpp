/*
 * Turns metafile bytes into a form XObject. The file is opened once to learn its kind and size,
 * then played into a PDF canvas that gathers operators, fonts and images. The content's prefix
 * scales picture space onto 1000 x 1000, and the form matrix of 0.001 takes that onto the unit
 * square. Failing to open or to store the file returns no form and an error.
 */
#include "pdf/metafile/metafile_form.h"

#include "pdf/document.h"
#include "pdf/metafile/metafile_pdf_canvas.h"
#include "pdf/metafile/metafile_picture.h"
#include "pdf/number_format.h"
#include "pdf/objects.h"

namespace pdf {

MetafileFormResult AddMetafileForm(TPDFDocument& document, std::span<const std::uint8_t> file,
                                   bool compressImages, const MetafileLimits& limits) {
    MetafileFormResult result;
    const MetafilePicture picture = OpenMetafile(file, limits);
    if (picture.kind == MetafileKind::None) {
        result.error = picture.error;
        return result;
    }
    PdfMetafileCanvas canvas(document, limits, compressImages);
    // damaged is passed through, and the records drawn before the damage remain in the content.
    const MetafilePlayReport report = PlayMetafile(file, picture, canvas, limits);
    result.damaged = report.damaged;

    // The picture space keeps the drawing's proportions (so pens and text are not distorted);
    // the content maps it onto the form's 1000 x 1000 units first.
    const std::string prefix = FormatNumber(1000 / picture.width, 8) + " 0 0 " +
                               FormatNumber(1000 / picture.height, 8) + " 0 0 cm\n";
    TPDFStructure& s = document.structure();
    TPDFStream* form = s.NewStream();
    TPDFDictionary& d = form->dictionary();
    d.RemoveKey("Length");
    d.SetValue("Type", s.NewName("XObject"));
    d.SetValue("Subtype", s.NewName("Form"));
    d.SetValue("FormType", s.NewNumber(1));
    d.SetValue("BBox", s.NewArray({0, 0, 1000, 1000}));
    d.SetValue("Matrix", s.NewArray({0.001, 0, 0, 0.001, 0, 0}));
    d.SetValue("Resources", canvas.Resources());
    form->SetData(canvas.Content(prefix), true);
    // Resources and content are built before the stream is added, so a failure here drops the
    // whole form.
    if (!document.AddIndirect(form)) {
        result.error = "the metafile could not be stored";
        return result;
    }
    result.form = form;
    result.pixelWidth = picture.pixelWidth;
    result.pixelHeight = picture.pixelHeight;
    return result;
}

}  // namespace pdf
