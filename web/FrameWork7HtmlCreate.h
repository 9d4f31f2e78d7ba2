#pragma once
// Builders that turn the description records of web/F7TypeDef.h into HTML
// fragments in the page's Framework7 vocabulary. Pure functions, safe on any
// thread. Attribute values are single-quoted; a double quote inside one (a
// script string of a handler) is written as it is, since the page-call layer
// carries any text whole.
//
// A count field larger than its array reads only the entries that exist.
//
// Each builder comes twice: the Append form writes onto the end of a string
// the caller owns, so a long list is built in one buffer instead of copied
// row by row; the Create form returns the same bytes as a new string.

#include <string>

#include "web/F7TypeDef.h"

namespace kelvo {

std::string F7BtnCreate(const Tf7Btn& btn);
std::string F7InputCreate(const Tf7Input& input);
std::string F7ListCreate(const TF7List& list);
std::string F7BlockCreate(const Tf7Block& block);
std::string F7InlineInputBoxCreate(const Tf7InlineInputBox& box);
std::string F7IconCreate(const Tf7Icon& icon);
std::string F7ImgCreate(const Tf7Img& img);
std::string F7ComboBoxCreate(const Tf7ComboBox& combo);
std::string F7GaugeCreate(const Tf7Gauge& gauge);

void F7BtnAppend(const Tf7Btn& btn, std::string& out);
void F7InputAppend(const Tf7Input& input, std::string& out);
// Reserves room for the whole list, estimated from its rows, before writing.
void F7ListAppend(const TF7List& list, std::string& out);
void F7BlockAppend(const Tf7Block& block, std::string& out);
void F7InlineInputBoxAppend(const Tf7InlineInputBox& box, std::string& out);
void F7IconAppend(const Tf7Icon& icon, std::string& out);
void F7ImgAppend(const Tf7Img& img, std::string& out);
void F7ComboBoxAppend(const Tf7ComboBox& combo, std::string& out);
void F7GaugeAppend(const Tf7Gauge& gauge, std::string& out);

}  // namespace kelvo
