#pragma once
// The invoice lists' e-mail command: the current invoice through SendSzamlakEmail.
class Tfrm_SZAMLAK;

void SendCurrentEmail(Tfrm_SZAMLAK &AList);
