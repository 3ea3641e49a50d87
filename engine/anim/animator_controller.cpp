#include "engine/anim/animator_controller.h"

namespace engine {

const AnimatorController& AnimatorController::fighter() {
    static const AnimatorController controller{
        .name = "Fighter",
        .parameters =
            {
                {.name = "velHorizontal", .kind = AnimParamKind::Float},
                {.name = "velVertical", .kind = AnimParamKind::Float},
                {.name = "attack", .kind = AnimParamKind::Trigger},
            },
        .layers =
            {
                {.name = "Base",
                 .states =
                     {
                         {.name = "Locomotion",
                          .motions =
                              {
                                  {&clips::idle, {0.0f, 0.0f}},
                                  {&clips::runForward, {0.0f, 1.0f}},
                                  {&clips::runBack, {0.0f, -1.0f}},
                                  {&clips::strafeRight, {1.0f, 0.0f}},
                                  {&clips::strafeLeft, {-1.0f, 0.0f}},
                              },
                          .blendX = "velHorizontal",
                          .blendY = "velVertical"},
                         {.name = "Die", .motions = {{&clips::die}}},
                     }},
                // Starts at full weight: the game never lowers it, and an empty state adds
                // nothing, so the swing shows whenever it plays.
                {.name = "UpperBody",
                 .weight = 1.0f,
                 .mask = kUpperBody,
                 .states =
                     {
                         {.name = "Empty"},
                         {.name = "Attack", .motions = {{&clips::attack}}},
                     },
                 .transitions =
                     {
                         {.from = "Empty", .to = "Attack", .trigger = "attack", .duration = 0.06f},
                         // Fades out over the last fifth of the swing, so it is gone as the clip ends.
                         {.from = "Attack", .to = "Empty", .exitTime = 0.8f, .duration = 0.2f * clips::attack.length},
                     }},
            },
    };
    return controller;
}

}  // namespace engine
