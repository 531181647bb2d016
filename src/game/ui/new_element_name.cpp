/*
 * Writes the unlocked element's name each time the component is enabled; a type without an entry
 * leaves the label empty.
 */
#include "game/ui/new_element_name.h"

#include "game/ui/ui_controller.h"

namespace hex {

void NewElementName::OnEnable() {
    Text* label = label_.if_alive();
    const UIController* ui = ui_.if_alive();
    if (!label || !ui) return;
    label->text.clear();
    // The search runs to the end, so the last of duplicate types wins.
    for (const auto& [type, name] : names_) {
        if (type == ui->tileTypeToUnlock()) label->text = name;
    }
}

}  // namespace hex
