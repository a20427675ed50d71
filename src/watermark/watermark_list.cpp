/*
 * Reads and writes the watermark list file. LoadFromFile checks that the file exists and is within
 * the size limit, then hands the bytes to LoadFromBytes. LoadFromBytes parses them into an element
 * tree, finds the WaterMarks root, and turns each recognised child into a TWaterMark whose item
 * reads its own content. Unknown elements and entries that fail to read are reported with their
 * line and skipped, and the positions of skipped entries are kept so that tick lists stay aligned.
 * A load with skipped entries records its file, and SaveToFile then refuses to write over it.
 */
#include "watermark/watermark_list.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include "watermark/watermark_kinds.h"
#include "watermark/xml_tree.h"

namespace picadex {
namespace {

const QLatin1String kRoot("WaterMarks");
const QLatin1String kVersionElement("WatermarkVersion");

// Key for comparing paths: the canonical path resolves links and relative parts but is empty for a
// file that does not exist, so the absolute path is used then.
QString SameFileKey(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

TWaterMark::TWaterMark(QString entryName, TWatermarkKind entryKind)
    : name(std::move(entryName)), kind(entryKind), item(NewWatermarkItem(entryKind)) {}

// The kind comes from the item; a null item gets Barcode, whose empty element makes ToBytes leave
// the entry out.
TWaterMark::TWaterMark(QString entryName, std::unique_ptr<TWatermarkItem> entryItem)
    : name(std::move(entryName)),
      kind(entryItem ? entryItem->kind() : TWatermarkKind::Barcode),
      item(std::move(entryItem)) {}

void TWatermarkList::Append(std::unique_ptr<TWaterMark> entry) {
    if (entry) entries.push_back(std::move(entry));
}

// Compared by pointer, so only that exact object is removed, and at most once.
int TWatermarkList::Remove(const TWaterMark* entry) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->get() == entry) {
            entries.erase(it);
            return 1;
        }
    }
    return 0;
}

TWatermarkLoad TWatermarkList::LoadFromFile(const QString& path) {
    TWatermarkLoad result;
    QFile file(path);
    // isFile is false both for a missing path and for a folder, and both are reported as
    // fileMissing.
    if (!QFileInfo(path).isFile()) {
        result.fileMissing = true;
        result.error = QStringLiteral("no such file");
        return result;
    }
    // The size is checked before reading, so an oversized file is refused without being read.
    if (file.size() > kMaxFileBytes) {
        result.error = QStringLiteral("the file is larger than %1 MiB").arg(kMaxFileBytes >> 20);
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    // Bounded read: a file that grew after the size check is cut one byte past the limit rather
    // than read whole.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    // LoadFromBytes appends to whatever entries the list already holds; its result replaces the
    // one built here.
    result = LoadFromBytes(bytes);
    // The file is remembered only when something was skipped; a later load without skips leaves
    // the remembered file as it was.
    if (result.skippedEntries > 0) damagedSource_ = SameFileKey(path);
    return result;
}

TWatermarkLoad TWatermarkList::LoadFromBytes(const QByteArray& bytes) {
    TWatermarkLoad result;
    const TXmlDocument document = ReadXmlTree(bytes);
    if (!document.error.isEmpty()) {
        result.error = document.error;
        result.errorLine = document.errorLine;
        return result;
    }
    const TXmlElement* root = nullptr;
    // If several top-level elements are named WaterMarks, the last one is used.
    for (const TXmlElement& element : document.topLevel) {
        if (element.name == kRoot) root = &element;
    }
    if (!root) {
        result.error = QStringLiteral("no WaterMarks element");
        result.errorLine = document.topLevel.empty() ? 1 : document.topLevel.front().line;
        return result;
    }
    // version is replaced only when the file has a version element; otherwise the list keeps its
    // earlier value.
    if (const TXmlElement* versionElement = root->Child(kVersionElement))
        version = versionElement->text;
    // Counts only recognised watermark elements, from 0, so it matches the 0-based positions in
    // skippedPositions; the version element and unknown elements do not advance it.
    int position = -1;
    for (const TXmlElement& element : root->children) {
        if (element.name == kVersionElement) continue;
        const std::optional<TWatermarkKind> kind = KindOfElement(element.name);
        if (!kind) {
            result.warnings << QStringLiteral("line %1: <%2> is not a watermark; left out")
                                   .arg(element.line)
                                   .arg(element.name);
            continue;
        }
        ++position;
        auto entry = std::make_unique<TWaterMark>(
            element.attributes.value(QLatin1String("Name")).toString(), *kind);
        QString error;
        QStringList warnings;
        // A null item (the reserved kind) or a failed ReadEntry skips the entry; any warnings the
        // item gathered before failing are dropped with it.
        if (!entry->item || !entry->item->ReadEntry(element, error, warnings)) {
            ++result.skippedEntries;
            result.skippedPositions.push_back(position);
            result.warnings << QStringLiteral("line %1: watermark \"%2\" skipped: %3")
                                   .arg(element.line)
                                   .arg(entry->name, error);
            continue;
        }
        for (const QString& warning : warnings)
            result.warnings << QStringLiteral("watermark \"%1\": %2").arg(entry->name, warning);
        Append(std::move(entry));
    }
    // ok is false only because of skipped entries; unknown elements and item warnings do not clear
    // it.
    result.ok = result.skippedEntries == 0;
    return result;
}

bool TWatermarkList::ToBytes(QByteArray& bytes, QString* error) const {
    QString problem;
    bytes.clear();
    // The writer appends into `bytes`, which is cleared first so that a reused buffer holds only
    // this document.
    QXmlStreamWriter writer(&bytes);
    writer.writeStartDocument();
    writer.writeStartElement(kRoot);
    writer.writeTextElement(kVersionElement, QLatin1String(kVersion));
    for (const auto& entry : entries) {
        const QString element = ElementOfKind(entry->kind);
        // Entries of the reserved kind, or without an item, are left out of the file without any
        // message.
        if (element.isEmpty() || !entry->item) continue;
        // Checked before the element is opened; a name with a character XML 1.0 cannot carry stops
        // the whole write.
        if (!IsXmlText(entry->name)) {
            problem = QStringLiteral(
                          "the name \"%1\" holds a character a watermark file cannot "
                          "keep")
                          .arg(entry->name);
            // After either break, the end calls below still close the open elements, but the
            // function returns false and the bytes hold only part of the list.
            break;
        }
        writer.writeStartElement(element);
        writer.writeAttribute(QStringLiteral("Name"), entry->name);
        QString itemError;
        if (!entry->item->WriteEntry(writer, itemError)) {
            problem = QStringLiteral("watermark \"%1\": %2").arg(entry->name, itemError);
            break;
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    // A writer error is reported only when nothing went wrong earlier, so the first reason is the
    // one kept.
    if (problem.isEmpty() && writer.hasError()) problem = QStringLiteral("the XML writer failed");
    // On success *error is set to an empty string.
    if (error) *error = problem;
    return problem.isEmpty();
}

bool TWatermarkList::SaveToFile(const QString& path, QString* error) const {
    // Uses the same key as LoadFromFile, so another spelling of the path, or a link to the damaged
    // file, is refused too.
    if (!damagedSource_.isEmpty() && SameFileKey(path) == damagedSource_) {
        if (error) {
            *error = QStringLiteral(
                         "%1 was read with damaged entries; it is not written over, "
                         "so that they can still be mended")
                         .arg(path);
        }
        return false;
    }
    QByteArray bytes;
    // The whole list is serialised before the file is opened, so a failed ToBytes leaves the
    // existing file untouched.
    if (!ToBytes(bytes, error)) return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure at
    // any step leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

// Case is ignored, so "Draft" and "draft" clash; `except` lets an entry being renamed keep its own
// name.
bool NameIsFree(const TWatermarkList& list, const QString& name, const TWaterMark* except) {
    for (const auto& entry : list.entries) {
        if (entry.get() != except && entry->name.compare(name, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

std::unique_ptr<TWatermarkList> TickedEntries(const TWatermarkList& source,
                                              const std::vector<bool>& ticks) {
    auto list = std::make_unique<TWatermarkList>();
    list->version = source.version;
    // Stops at the shorter of the two vectors, so entries past the last tick count as unticked; 5
    // entries with 3 ticks look only at the first 3.
    for (std::size_t i = 0; i < source.entries.size() && i < ticks.size(); ++i) {
        const TWaterMark& entry = *source.entries[i];
        if (!ticks[i] || !entry.item) continue;
        // Each copy gets a cloned item, so the new list owns its items apart from `source`.
        list->Append(std::make_unique<TWaterMark>(entry.name, entry.item->Clone()));
    }
    return list;
}

}  // namespace picadex
