// The resources of an application as data: dialog templates (controls with
// ids, classes, texts, styles and positions in dialog units), icons (16-colour
// pictures) and strings. The application registers one table at start-up; the
// layer builds windows from it. The table is borrowed, never copied: it must
// live as long as the process. Texts are the program's own, in UTF-8.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "win/Toolkit.h"

// Control classes of a dialog template.
enum class ControlClass { Button, Edit, Static, ComboBox, ListView, Progress };

struct DialogItemTemplate {
  int id;  // -1 for controls that are never addressed
  ControlClass cls;
  const char* text;
  std::uint32_t style;  // besides WS_CHILD and WS_VISIBLE, which every control has
  short x, y, cx, cy;   // dialog units
};

struct DialogTemplate {
  UINT id;
  std::uint32_t style;
  std::uint32_t exStyle;
  const char* caption;
  const char* fontName;
  int pointSize;
  short cx, cy;                               // dialog units
  std::span<const DialogItemTemplate> items;  // template order is tab order
};

// One picture of an icon: width × height pixels, one character per pixel from
// '0'-'9', 'A'-'F' (or 'a'-'f') indexing the palette of 16 colours
// (0xAARRGGBB), row by row from the top.
struct IconImage {
  int width;
  int height;
  std::uint32_t palette[16];
  const char* pixels;
};

// A picture wider or higher than this is refused as damaged.
inline constexpr int kMaxIconSide = 256;

// The width × height colours (0xAARRGGBB) of picture, row by row from the
// top, that every layer makes its icons of; empty for a picture of an
// impossible size (a side below 1 or above kMaxIconSide). A palette colour is
// given as it is, its alpha included. Missing pixels (a short text) and
// characters outside the palette are transparent (0), so a damaged picture
// never reads past its text.
std::vector<std::uint32_t> IconPixels(const IconImage& picture);

struct IconTemplate {
  UINT id;
  std::span<const IconImage> images;
};

struct StringTemplate {
  UINT id;
  const char* text;
};

struct ResourceTable {
  std::span<const DialogTemplate> dialogs;
  std::span<const IconTemplate> icons;
  std::span<const StringTemplate> strings;
  // The language of the texts ("ru"), so that the toolkit's own texts (the
  // save dialog, the buttons of a box) speak it too; null leaves them as the
  // toolkit has them.
  const char* language = nullptr;
};

// Makes table the application's resources. Call once, before any window.
void AfxSetResources(const ResourceTable* table);
const ResourceTable* AfxGetResources();

// The template of the registered resources with that id, or null.
const DialogTemplate* FindDialogTemplate(UINT id);
