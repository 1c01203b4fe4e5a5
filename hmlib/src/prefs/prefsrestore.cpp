/*
 * Merges a preferences image with an optional backup image into parallel lists of slot values and
 * slot states, kept per section. Two policies do the merging, one favouring the backup outright
 * and one choosing slot by slot. Both look slots up through SlotOf, so a missing section or a
 * shorter list needs no special case, and both enter a section in the result even when it has no
 * slots.
 */
#include <algorithm>

#include "prefs/prefsimage.h"

namespace {

using ERestored = TPrefs::ERestored;
using ESlot = TPrefsImage::ESlot;

// A damaged slot of which no value was read came back in nothing: it is lost.
bool HasValuesRead(const TPrefsImage::TSlotImage& slot) {
  return slot.state == ESlot::kIntact || (slot.state == ESlot::kInPart && !slot.values.empty());
}

ERestored FromFile(const TPrefsImage::TSlotImage& slot) {
  if (!HasValuesRead(slot)) return ERestored::kLost;
  return slot.state == ESlot::kIntact ? ERestored::kIntact : ERestored::kInPart;
}

void Append(TPrefsRestored& out, const str& section, const TPrefsImage::TSlotImage& slot, ERestored state) {
  out.installs[section].push_back(slot.values);
  out.states[section].push_back(state);
}

// Lives at namespace scope because SlotOf returns a reference to it for an absent section or
// index.
const TPrefsImage::TSlotImage kLostSlot;

const TPrefsImage::TSlotImage& SlotOf(const TPrefsImage& image, const str& section, size_t index) {
  const auto found = image.sections.find(section);
  return found != image.sections.end() && index < found->second.size() ? found->second[index] : kLostSlot;
}

// The backup whole, and the file's slots where the backup has none.
TPrefsRestored OverBackup(const TPrefsImage& file, const TPrefsImage& backup) {
  TPrefsRestored out;
  for (const auto& [section, slots] : backup.sections) {
    out.installs[section];
    for (size_t index = 0; index < slots.size(); ++index) {
      const TPrefsImage::TSlotImage& newer = SlotOf(file, section, index);
      const bool same = newer.state == ESlot::kIntact && newer.values == slots[index].values;
      Append(out, section, slots[index], same ? ERestored::kIntact : ERestored::kFromBackup);
    }
  }
  for (const auto& [section, slots] : file.sections) {
    out.installs[section];
    // The states already appended mark where the backup ended: with two slots there and three in
    // the file, only index 2 is added. A section the backup lacks starts at 0.
    for (size_t index = out.states[section].size(); index < slots.size(); ++index)
      Append(out, section, slots[index], FromFile(slots[index]));
  }
  return out;
}

// Slot by slot: whole in the file, whole in the backup, what the file holds of it, what the backup does.
TPrefsRestored SlotBySlot(const TPrefsImage& file, const TPrefsImage* backup) {
  TPrefsRestored out;
  std::map<str, size_t> counts;
  for (const TPrefsImage* image : {&file, backup}) {
    if (!image) continue;
    for (const auto& [section, slots] : image->sections)
      counts[section] = std::max(counts[section], slots.size());
  }
  for (const auto& [section, count] : counts) {
    out.installs[section];
    for (size_t index = 0; index < count; ++index) {
      const TPrefsImage::TSlotImage& newer = SlotOf(file, section, index);
      const TPrefsImage::TSlotImage& older = backup ? SlotOf(*backup, section, index) : kLostSlot;
      if (newer.state == ESlot::kIntact) {
        Append(out, section, newer, ERestored::kIntact);
      } else if (older.state == ESlot::kIntact) {
        Append(out, section, older, ERestored::kFromBackup);
      } else if (HasValuesRead(newer) || !HasValuesRead(older)) {
        // Also taken when neither image yielded a value; the slot is then appended as lost, so
        // later slots keep their index.
        Append(out, section, newer, FromFile(newer));
      } else {
        Append(out, section, older, FromFile(older));
      }
    }
  }
  return out;
}

}  // namespace

TPrefsRestored RestorePrefsImages(const TPrefsImage& file, const TPrefsImage* backup) {
  // A missing serial on either side counts as a different save. Slots are mixed only within one
  // save; a damaged backup of another save is left out altogether.
  const bool sameSave = backup && file.serial && backup->serial && *file.serial == *backup->serial;
  if (backup && backup->whole && !sameSave) return OverBackup(file, *backup);
  return SlotBySlot(file, sameSave ? backup : nullptr);
}
