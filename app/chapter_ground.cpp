/*
 * Sets the floor's shared material once, at start; if the floor, manager, chapter data or material
 * is missing, the floor keeps its own.
 */
#include "app/chapter_ground.h"

#include "engine/render/mesh_renderer.h"
#include "game/progression/chapter_data.h"
#include "game/progression/chapter_manager.h"

void ChapterGround::onStart() {
    const ChapterManager* chapter = ChapterManager::instance.get();
    if (ground && chapter && chapter->chapterData && chapter->chapterData->groundMat)
        ground->setSharedMaterial(chapter->chapterData->groundMat);
}
