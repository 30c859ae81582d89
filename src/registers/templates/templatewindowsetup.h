#pragma once
// The footer and remark registers' windows share their columns and dialog rows: the eight
// bit columns, the name and the text; the name, the text, the group caption and a box for
// every bit.
#include "registers/registerwindowsetup.h"
#include "templateregister.h"

TRegisterListSpec TemplateListSpec(const TTemplateRegisterSpec &ASpec, int ARightCode);
std::vector<TRegisterFormItem> TemplateFormItems(const TTemplateRegisterSpec &ASpec, const QString &AGroupCaption);
