#pragma once
// How a register list draws a row: the grid's default-row style, the "not used" style
// (rows not valid today), the "deleted" style (inactive, closed rows), red text (rows
// that need a look), or plain.
enum class TRegisterRowStyle { Plain, Default, NotUsed, Deleted, RedText };
