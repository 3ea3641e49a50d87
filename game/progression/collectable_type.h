#pragma once

enum class CollectableType : int { Exp = 0, Money = 1 };
