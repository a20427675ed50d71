// A command family's actions by id: an enum of ids, each mapped to the QAction it stands for.
#pragma once

#include <QAction>
#include <QString>

#include <array>
#include <cstddef>

namespace picadex {

// `Id` is an enum class (or a plain number) whose values run from 0 to Count - 1.
template <typename Id, std::size_t Count>
class TActionTable {
  public:
    // Makes the action for `id`. `owner` becomes its parent (the window, so its shortcuts work
    // there); `objectName` is the name the language files use.
    QAction* create(Id id, const char* objectName, const QString& caption, QObject* owner) {
        auto* action = new QAction(caption, owner);
        action->setObjectName(QString::fromLatin1(objectName));
        actions_.at(Index(id)) = action;
        return action;
    }
    // Never null once the family has made its actions.
    QAction* operator[](Id id) const { return actions_.at(Index(id)); }
    const std::array<QAction*, Count>& all() const { return actions_; }

  private:
    static std::size_t Index(Id id) { return static_cast<std::size_t>(id); }

    std::array<QAction*, Count> actions_{};
};

}  // namespace picadex
