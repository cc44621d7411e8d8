// Menu commands of the evaluation, recommended-value, weight and notes screens, and the calorie
// automatic's reminder.
#pragma once

namespace screens {

class Hauptfenster;

void befehle2Anmelden(Hauptfenster& fenster);

}  // namespace screens
