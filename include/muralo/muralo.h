// The whole toolkit in one include: the virtual PC and its hosts, the drawing primitives,
// pictures and their blits, PNG, fonts and text, keyboard, mouse, timer and speaker, menus,
// dialog boxes and palettes. Each header documents its own calls.
#pragma once

#include <muralo/dialogs.h>
#include <muralo/geoclass.h>
#include <muralo/graphics.h>
#include <muralo/helpers.h>
#include <muralo/host.h>
#include <muralo/input.h>
#include <muralo/keys.h>
#include <muralo/menus.h>
#include <muralo/palette_files.h>
#include <muralo/palettes.h>
#include <muralo/pc.h>
#include <muralo/pictures.h>
#include <muralo/png.h>
#include <muralo/text.h>
