// Fault injection: the Nth file operation of a sequence of insertions and deletions fails, for every
// N. A failure must be reported, and the index must still open and be checked afterwards.
#include <gtest/gtest.h>

#include <set>

#include "ndx_umgebung.h"

namespace dbf_engine::test {
namespace {

struct Ausfall {
    const char* name;
    bool aufgeschoben;
    bool teilweise;  // the failing write writes half of its bytes first
};

class NdxAusfall : public IndexUmgebung, public ::testing::WithParamInterface<Ausfall> {};

// 40-byte keys: 10 keys per page, so the sequence splits inner pages and grows a third level.
std::string schluesselNr(int i) { return taste("K" + std::to_string(i * 37 % 263 + 1000), 40); }

TEST_P(NdxAusfall, EveryFailureIsReportedAndTheIndexStaysReadable) {
    const Ausfall& a = GetParam();
    bool letzterLaufOhneAusfall = false;
    for (long n = 1; !letzterLaufOhneAusfall; ++n) {
        SCOPED_TRACE("failing operation " + std::to_string(n));
        SpeicherDateisystem platte;
        FehlerPlan plan;
        plan.ausloeser = n;
        plan.teilweise = a.teilweise;
        // Entries whose operation reported success; the operation that failed may or may not count.
        std::set<std::pair<std::string, int>> fertig;
        std::pair<std::string, int> offen;
        bool fehlgeschlagen = false;
        {
            FehlerDateisystem fehlerhaft(platte, plan);
            DateisystemSicherung s(fehlerhaft);
            DB_Zuruecksetzen();
            int h = 0, fehler = -1, typ = 0, einz = 0, l = 40, num = 0;
            std::string ausdruck = "NAME";
            NDX_Oeffnen(h, fehler, "AUS", typ, einz, ausdruck, l, num, a.aufgeschoben ? 5 : 1);
            fehlgeschlagen = fehler != 0;
            for (int i = 0; i < 260 && !fehlgeschlagen; ++i) {
                const bool einfuegen = i < 200 || i % 2 == 0;
                const int nr = einfuegen ? i : (i - 200) * 3;
                offen = {schluesselNr(nr), nr + 1};
                if (einfuegen)
                    NDX_Einfuegen(h, fehler, offen.first, offen.second);
                else
                    NDX_Loeschen(h, fehler, offen.first, offen.second);
                if (fehler == 0) {
                    if (einfuegen)
                        fertig.insert(offen);
                    else
                        fertig.erase(offen);
                } else {
                    fehlgeschlagen = true;
                }
            }
            if (h != 0) {
                NDX_Schliessen(h, fehler);
                fehlgeschlagen = fehlgeschlagen || fehler != 0;
            }
            DB_Zuruecksetzen();
        }
        EXPECT_EQ(fehlgeschlagen, plan.ausgeloest) << "a failure was reported as success, or none happened";
        letzterLaufOhneAusfall = !plan.ausgeloest;
        if (!platte.existiert("AUS.NDX")) continue;

        DateisystemSicherung s(platte);
        int fehler = -1;
        int h = oeffnen("AUS.NDX", fehler);
        if (platte.inhalt("AUS.NDX").size() < 512) {
            EXPECT_NE(fehler, 0);  // the header itself never reached the file
            continue;
        }
        ASSERT_EQ(fehler, 0);
        const auto probleme = pruefen(h);
        if (letzterLaufOhneAusfall) {
            EXPECT_TRUE(probleme.empty());
            EXPECT_GT(n, a.aufgeschoben ? 5 : 250) << "the sequence should take many file operations";
        }
        if (!a.teilweise && (!a.aufgeschoben || !fehlgeschlagen)) {
            // Written at once, every completed operation is in the file; deferred, all of it once
            // close succeeded. (The keys are unique, so a seek names the entry.)
            for (const auto& [k, satz] : fertig) {
                if (k == offen.first && satz == offen.second) continue;
                const auto e = positionieren(h, k, 0);
                EXPECT_EQ(e.fehler, 0) << k;
                EXPECT_EQ(e.satz, satz) << k;
            }
        }
        schliessen(h);
    }
}

INSTANTIATE_TEST_SUITE_P(Arten, NdxAusfall,
                         ::testing::Values(Ausfall{"immediate", false, false},
                                           Ausfall{"deferred", true, false},
                                           Ausfall{"tornWrites", false, true},
                                           Ausfall{"tornDeferred", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dbf_engine::test
