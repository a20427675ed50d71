/*
 * Turns the stored image-to-PDF settings into the document information, security and viewer layout
 * a build uses, and wires them into a build job. The three FromSettings functions copy fields one
 * to one. FillBuildJob hands the settings to the job and installs a closure that the job runs on
 * its document before saving. The closure applies properties, layout, watermarks and security in
 * that order, and any failing step except the watermarks stops the save.
 */
#include "convert/build_setup.h"

#include "convert/build_pdf_by_images.h"
#include "convert/build_progress.h"
#include "convert/vx_finishing.h"
#include "convert/vx_security.h"
#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"
#include "watermark/placeholders.h"
#include "watermark/watermark_list.h"
#include "watermark/watermark_store.h"

namespace picadex {

QString ProductText() {
    return QStringLiteral("Picadex");
}

TVXProperties PropertiesFromSettings(const TImagetoPdfSettings& s, const QString& creator) {
    TVXProperties properties;
    properties.Title = s.vxpTitle;
    properties.Subject = s.vxpSubjects;
    properties.Keywords = s.vxpKeywords;
    properties.Author = s.vxpAuthor;
    properties.Creator = creator;
    properties.Producer = creator;
    return properties;
}

TVXSecurity SecurityFromSettings(const TImagetoPdfSettings& s) {
    TVXSecurity security;
    security.encrypt = s.scencrypt;
    security.useOpenPassword = s.scisopenpwd;
    security.openPassword = s.scopenpwd;
    security.usePermissionsPassword = s.scispermitpwd;
    security.permissionsPassword = s.scpermitpwd;
    security.printLevel = s.scprintallow;
    // Only the low five bits of the stored value are kept as change flags.
    security.changeFlags = s.scchangeallow & 0x1F;
    security.textAccess = s.scaccessible;
    security.SetCopyAllowed(s.sccancopy);
    security.encryptionLevel = s.sclevel;
    return security;
}

TmVXLayout LayoutFromSettings(const TImagetoPdfSettings& s) {
    TmVXLayout layout;
    layout.pageMode = s.olPageMode;
    layout.zoomIndex = s.olOpenZoom;
    layout.openPage = s.olOpenPage;
    layout.fitWindow = s.olFitWindowToPage;
    layout.centerWindow = s.olCenterWindow;
    layout.fullScreen = s.olFullScreen;
    layout.hideMenuBar = s.olHidemenubar;
    layout.hideToolBar = s.olHidetoolbar;
    layout.hideWindowControls = s.olHideWindowUI;
    return layout;
}

void FillBuildJob(TBuildPdfbyImages& job, const TImagetoPdfSettings& settings,
                  const TSecuritySet& application, const TVXProperties& properties,
                  const TmVXLayout& layout, const TVXSecurity& security,
                  std::shared_ptr<const TWatermarkList> watermarks) {
    job.ApplySettings(settings, application);
    // The stored list is read once for the job; what could not be read is told with the first
    // document.
    auto notes = std::make_shared<QStringList>();
    // A list given by the caller wins. The stored list is read only when none was given and
    // watermarks are switched on, and its reading problems go into notes.
    if (!watermarks && application.hifWatermark)
        watermarks =
            StoredTickedWatermarks(WatermarkDataFolder(), ShippedWatermarkFolders(), *notes);
    // The closure keeps references to properties, layout, security and job, so they must outlive
    // the build. This is also why changes the caller makes to security before the build runs take
    // effect.
    job.finishDocument = [&properties, &layout, &security, &job, watermarks, notes](
                             pdf::TVellix& engine, QString& reason) {
        // Only a result of exactly 1 counts as written.
        if (properties.Apply(engine) != 1) {
            reason = QStringLiteral("the document information could not be written");
            return false;
        }
        if (!layout.Apply(engine)) {
            reason = QStringLiteral("the viewer settings could not be written");
            return false;
        }
        if (watermarks && watermarks->Count() > 0) {
            // The file placeholders expand to nothing: the target name is not known yet.
            const TWatermarkApply applied =
                watermarks->Apply(engine, QString(), TExpansionEnvironment::Current());
            *notes << applied.warnings;
        }
        // job.progress is read when the closure runs, not when it is installed, so a progress the
        // caller sets afterwards, as the directory batch does, still gets the warnings.
        if (job.progress) {
            for (const QString& note : *notes) job.progress->Warning(note);
        }
        // Cleared once reported, so a later finishing by the same job tells only that document's
        // own drawing warnings.
        notes->clear();
        return security.Apply(engine, &reason);
    };
}

}  // namespace picadex
