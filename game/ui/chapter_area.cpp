/*
 * Sets the bar and label once at start, then leaves the rest to two event hub callbacks: one
 * passes each ratio to the bar, the other switches the whole object off.
 */
#include "game/ui/chapter_area.h"

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/event_manager.h"
#include "game/progression/chapter_manager.h"

void ChapterArea::onStart() {
    if (chapterFill) chapterFill->setFillAmount(0.0f);
    if (chaptertext) chaptertext->setText(fmt::format("Chapter {}", ChapterManager::ChapterLevel));
    EventManager::onChapterCompleteRatio.add<&ChapterArea::onChapterCompleteRatio>(this);
    EventManager::onLevelCompleted.add<&ChapterArea::onLevelCompleted>(this);
}

// The image keeps its fill within [0, 1]: the ratio goes on past 1 after the target.
void ChapterArea::onChapterCompleteRatio(float ratio) {
    if (chapterFill) chapterFill->setFillAmount(ratio);
}

// The flag is ignored: the meter hides whatever the outcome.
void ChapterArea::onLevelCompleted(bool) { object().setActive(false); }
