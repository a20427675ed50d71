// A family of the window's commands: its action table and the rule that enables each action.
#pragma once

#include "app/shell/action_table.h"
#include "app/shell/command_state.h"

#include <array>
#include <cstddef>

namespace picadex {

template <typename Id, std::size_t Count>
class TCommandFamily {
  public:
    // Makes the action for `id` (see TActionTable::create), enabled by `rule`.
    QAction* create(Id id, const char* objectName, const QString& caption, TCommand rule,
                    QObject* owner) {
        rules_.at(static_cast<std::size_t>(id)) = rule;
        return table_.create(id, objectName, caption, owner);
    }
    QAction* operator[](Id id) const { return table_[id]; }
    const std::array<QAction*, Count>& all() const { return table_.all(); }
    // Enables each action by its rule.
    void updateActions(const TCommandContext& context) const {
        for (std::size_t i = 0; i < Count; ++i) {
            table_.all()[i]->setEnabled(IsCommandEnabled(rules_[i], context));
        }
    }

  private:
    TActionTable<Id, Count> table_;
    std::array<TCommand, Count> rules_{};
};

}  // namespace picadex
