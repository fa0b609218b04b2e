#pragma once
// The graphics helper library as a whole.
#include "platform/d3dx8/d3dx8core.h"
#include "platform/d3dx8/d3dx8math.h"
#include "platform/d3dx8/d3dx8mesh.h"
#include "platform/d3dx8/d3dx8tex.h"
#include "platform/d3dx8/dxerr8.h"
