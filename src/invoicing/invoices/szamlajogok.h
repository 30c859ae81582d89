#pragma once
// The invoice actions that reach past a closed invoice's protection (opening it for an
// update, printing a fresh original): each needs a right of its own, and every attempt is
// written to the right-use log with the user and the invoice, allowed or not.
#include <QString>

class Tdm_SZAMLA;

struct TSzamlaJogok
{
  static constexpr int ZartSzamlaModositas = 111;
  static constexpr int EredetiPeldanyNyomtatas = 114;

  // Logs the attempt on the module's current invoice and raises EORVENAException with the
  // refusal when the current user lacks the execute right of ARight (so does a program
  // without a rights controller).
  static void Ellenoriz(Tdm_SZAMLA &ADm, int ARight);
  static QString Tiltas(int ARight);
};
