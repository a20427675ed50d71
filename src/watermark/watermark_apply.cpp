// Applying a watermark list to a document: each entry once, recorded under its name.
#include "pdf/vellix.h"
#include "watermark/placeholders.h"
#include "watermark/watermark_list.h"

namespace picadex {

// Draws each entry in list order and records its identity under the entry's name, so applying the
// list again skips entries already drawn.
TWatermarkApply TWatermarkList::Apply(pdf::TVellix& engine, const QString& filePath,
                                      const TExpansionEnvironment& environment) const {
    TWatermarkApply result;
    // An unreadable object only warns; drawing still goes ahead.
    if (engine.CheckObjects() != 1)
        result.warnings << QStringLiteral("the document's objects could not all be read");
    for (const auto& entry : entries) {
        // An entry without an item is skipped silently and counts as neither drawn nor present.
        if (!entry->item) continue;
        const std::string key = entry->name.toStdString();
        const std::string guid = entry->item->markGuid().toStdString();
        // An empty identity never matches, so such an entry is drawn on every application.
        if (!guid.empty() && engine.GetCustomInformation(key) == guid) {
            ++result.alreadyThere;
            continue;
        }
        // Each entry collects its own warnings so they can be prefixed with its name.
        QStringList warnings;
        TDrawContext context;
        context.filePath = filePath;
        context.environment = &environment;
        context.warnings = &warnings;
        QString error;
        const bool drawn = entry->item->Draw(engine, context, error);
        for (const QString& warning : warnings)
            result.warnings << QStringLiteral("watermark \"%1\": %2").arg(entry->name, warning);
        // A failure marks the whole result as not ok but the remaining entries are still drawn.
        if (!drawn) {
            result.ok = false;
            result.warnings
                << QStringLiteral("watermark \"%1\" was not drawn: %2").arg(entry->name, error);
            continue;
        }
        ++result.drawn;
        // The record keeps a second application from drawing it again.
        if (engine.SetCustomInformation(key, guid) != 1) {
            result.warnings << QStringLiteral(
                                   "watermark \"%1\" could not be recorded in the document")
                                   .arg(entry->name);
        }
    }
    return result;
}

}  // namespace picadex
