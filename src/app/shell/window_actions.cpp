/*
 * Builds the main window's four command families from constant tables. Each row gives an action's
 * id, object name, caption, rule and an optional shortcut, status tip and icon; Create hands the
 * row to the family's create and then sets only what the row supplies. The preview family then
 * groups its two zoom modes, and the build family takes its rows from the build command table
 * instead of a local one. A family's actions must be created before they are looked up by id.
 */
#include "app/shell/window_actions.h"

#include "app/shell/tool_icons.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>

#include <optional>

namespace picadex {

namespace {

// One row of an action table; an empty shortcut, a null statusTip or no icon leaves that property
// as create made it.
template <typename Id>
struct Entry {
    Id id;
    const char* name;  // the object name, which the language files use
    const char* caption;
    TCommand rule;
    QKeySequence shortcut;
    const char* statusTip;
    std::optional<TToolIcon> icon;
};

// The array reference lets N come from the table itself, so a table of any length works without a
// separate count.
template <typename Family, typename Id, std::size_t N>
void Create(Family& family, QObject* owner, const Entry<Id> (&entries)[N]) {
    for (const Entry<Id>& e : entries) {
        QAction* action =
            family.create(e.id, e.name, QString::fromLatin1(e.caption), e.rule, owner);
        if (!e.shortcut.isEmpty()) action->setShortcut(e.shortcut);
        if (e.statusTip != nullptr) action->setStatusTip(QString::fromLatin1(e.statusTip));
        if (e.icon) action->setIcon(ToolIcon(*e.icon));
    }
}

}  // namespace

void CreateFileActions(TFileActions& family, QObject* owner) {
    using A = TFileAction;
    using C = TCommand;
    // Rows may share a rule, as most here share C::Add; the table has 11 rows, the size
    // TFileActions is declared with.
    const Entry<A> entries[] = {
        {A::AddImage, "actAddImage", "&Add Image(s)", C::Add, QKeySequence(Qt::Key_Insert),
         "Add image files to the end of the list", TToolIcon::AddImage},
        {A::InsertImage, "actInsertImage", "&Insert Image(s)", C::Add, {}, nullptr, {}},
        {A::AddDir,
         "actAddDir",
         "Add a &Directory...",
         C::Add,
         {},
         nullptr,
         TToolIcon::AddDirectory},
        {A::Scan, "actScan", "&Scan...", C::Add, {}, "Scan pages into the list", TToolIcon::Scan},
        {A::ImportList, "actImportList", "I&mport List", C::Add, {}, nullptr, {}},
        {A::ExportList, "actExportList", "&Export List", C::ExportList, {}, nullptr, {}},
        {A::Dir2PDF, "actDir2PDF", "Dir2PDF", C::Add, {}, nullptr, {}},
        {A::Setting,
         "actSetting",
         "Se&tting",
         C::Add,
         {},
         "Page size, layout, quality, document and viewer settings",
         TToolIcon::Setting},
        {A::RecoverDefault,
         "actRecoverDefault",
         "Recover Default Setting",
         C::Add,
         {},
         nullptr,
         {}},
        {A::Exit, "actExit", "&Exit", C::Add, QKeySequence(QKeySequence::Quit), nullptr, {}},
        {A::Help, "actHelp", "Help", C::Add, QKeySequence(QKeySequence::HelpContents),
         "How to use the program, in your web browser", TToolIcon::Help},
    };
    Create(family, owner, entries);
}

void CreateListActions(TListActions& family, QObject* owner) {
    using A = TListAction;
    using C = TCommand;
    // Remove takes the platform's Delete key, and Select All and Inverse Select differ only by
    // Shift.
    const Entry<A> entries[] = {
        {A::Remove, "actRemove", "&Remove", C::Remove, QKeySequence(QKeySequence::Delete), nullptr,
         TToolIcon::Remove},
        {A::Clear, "actClear", "&Clear", C::Clear, {}, nullptr, TToolIcon::Clear},
        {A::SelectAll,
         "actSelectAll",
         "&Select All",
         C::SelectAll,
         QKeySequence(Qt::CTRL | Qt::Key_A),
         nullptr,
         {}},
        {A::InverseSelect,
         "actInverseSelect",
         "&Inverse Select",
         C::InverseSelect,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
         nullptr,
         {}},
        {A::Rename, "actRename", "Rename Image", C::Rename, QKeySequence(Qt::Key_F2), nullptr, {}},
        {A::OpenFile, "actOpenFile", "&Open File", C::OpenFile, {}, nullptr, {}},
    };
    Create(family, owner, entries);
}

void CreatePreviewActions(TPreviewActions& family, QObject* owner) {
    using A = TPreviewAction;
    using C = TCommand;
    // All four zoom commands share C::Zoom as their rule.
    const Entry<A> entries[] = {
        {A::Prior, "actPrior", "Prior", C::Prior, QKeySequence(Qt::CTRL | Qt::Key_Left), nullptr,
         TToolIcon::Prior},
        {A::Next, "actNext", "Next", C::Next, QKeySequence(Qt::CTRL | Qt::Key_Right), nullptr,
         TToolIcon::Next},
        {A::ZoomIn, "actZoomIn", "Zoom &In", C::Zoom, QKeySequence(QKeySequence::ZoomIn), nullptr,
         TToolIcon::ZoomIn},
        {A::ZoomOut, "actZoomOut", "Zoom &Out", C::Zoom, QKeySequence(QKeySequence::ZoomOut),
         nullptr, TToolIcon::ZoomOut},
        {A::ActualSize,
         "actActualSize",
         "&Actual Size",
         C::Zoom,
         {},
         nullptr,
         TToolIcon::ActualSize},
        {A::BestFit, "actBestFit", "&Best Fit", C::Zoom, {}, nullptr, TToolIcon::BestFit},
    };
    // Must run before the group below, which looks the two mode actions up by id.
    Create(family, owner, entries);
    // Neither mode is checked once the user zooms by a step or a figure.
    auto* modes = new QActionGroup(owner);
    // ExclusiveOptional allows both modes to be unchecked at once, which plain Exclusive forbids;
    // checking one still unchecks the other.
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const A mode : {A::ActualSize, A::BestFit}) {
        family[mode]->setCheckable(true);
        modes->addAction(family[mode]);
    }
    family[A::BestFit]->setChecked(true);
}

void CreateBuildActions(TBuildActions& family, QObject* owner) {
    // The numbers, names and captions come from the one table of build commands.
    for (int command = 0; command < kBuildCommandCount; ++command) {
        // Command 4, Build Selected, is the only one with its own rule; the other seven share
        // TCommand::Build.
        QAction* action =
            family.create(command, BuildCommandObjectName(command), BuildCommandCaption(command),
                          command == 4 ? TCommand::BuildSelected : TCommand::Build, owner);
        // Build commands always use the drawn icon and never a theme one.
        action->setIcon(BuildCommandIcon(command));
    }
}

}  // namespace picadex
