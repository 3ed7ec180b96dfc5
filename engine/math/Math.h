#pragma once

// The whole maths module in one include.

#include "engine/math/Color.h"
#include "engine/math/Curve.h"
#include "engine/math/Format.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
