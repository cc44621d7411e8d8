#include "data/reorganisation.h"

#include "data/katalog.h"
#include "data/schale.h"

namespace db {

ReorgHaken& Reorganisation() {
    static ReorgHaken haken;
    return haken;
}

void ReorganisiereNachLesefehler(int bereich, bool bls) {
    if (schale::ReorgAutomatisch()) {
        const ReorgHaken& h = Reorganisation();
        if (bereich == TAGEBUCH) {
            if (h.tagebuch) h.tagebuch();
        } else if (h.bereich) {
            h.bereich(bereich, bls);
        }
    }
    LeseStatus = 0;
}

}  // namespace db
