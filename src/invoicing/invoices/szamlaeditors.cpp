/*
 * Keeps the single hook table, built empty on first call.
 */
#include "szamlaeditors.h"

TSzamlaEditors &TSzamlaEditors::Instance()
{
  static TSzamlaEditors editors;
  return editors;
}
