// What the person data screen needs from the data and nutrition layers. By default it runs the data
// layer's routines; tests install fakes.
#pragma once

#include <string>

#include "data/datendatei.h"
#include "nutrition/gewicht.h"
#include "platform/plattform.h"

namespace logik {

class PersonendatenDaten {
public:
    virtual ~PersonendatenDaten() = default;
    // The new data file at `pfad` with its diary, day table and personal database, the file counter and
    // "Aktuelle Datei" (NeueDatendatei). False after a failure it has shown; nothing of it is left then.
    virtual bool neueDatendatei(platform::Maske& maske, const std::string& pfad,
                                const db::Personendaten& person) = 0;
    // The normal-weight table Gewicht.dbf of the weight assessment.
    virtual lib::NormalgewichtTabelle& normalgewichte() = 0;
};

PersonendatenDaten& personendatenDaten();
// nullptr restores the data layer.
void setzePersonendatenDaten(PersonendatenDaten* daten);

}  // namespace logik
