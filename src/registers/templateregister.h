#pragma once
// What the footer and the remark registers share: a firm's named text templates with the
// document properties (BIZONYLATRA) and kinds (BIZTIPUS) they apply to, shown as eight
// check columns, and the two kind conditions.
#include "registerquery.h"

#include <array>

struct TTemplateRegisterSpec
{
  const char *Table;     // FOOTEREK
  const char *Key;       // FOOTER_ID
  const char *Generator; // GEN_FOOTER_ID
  const char *Text;      // FOOTER
  const char *TextLabel; // "Lábléc"
  const char *DataModule; // Tdm_FOOTER
  const char *DataSource; // ds_FOOTER
  const char *Dialog;     // Tfrm_FOOTERMOD
};

struct TTemplateBit
{
  const char *Column;  // KP
  const char *Caption; // "Kp-s" (list column)
  const char *Item;    // "Készpénzes (Kp-s)" (dialog item)
};

// The two registers.
const TTemplateRegisterSpec &FooterRegisterSpec();
const TTemplateRegisterSpec &MegjegyzesRegisterSpec();

// The six property bits (1, 2, 4, ... 32) and the two kind bits (1, 2), in bit order.
const std::array<TTemplateBit, 6> &TemplatePropertyBits();
const std::array<TTemplateBit, 2> &TemplateKindBits();

// Builds the query of ARegister: the list, the write-back statements, the defaults.
void SetupTemplateRegister(TRegisterQuery &ARegister, const TTemplateRegisterSpec &ASpec, bool ABTSzamla,
                           bool ABTSzallito);
QString TemplateRegisterSQL(const TTemplateRegisterSpec &ASpec);
