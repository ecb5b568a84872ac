// What the unit owes and which of its packets is the echo of a NAK of ours, as a table of stories
// told in the order things happen on the line: our packets going out, the unit's packets coming
// in (each found a packet in its own right or an echo), frames that came damaged, our NAKs.
//
// The unit answers each packet of ours once, in order; our NAK draws its last packet again. An
// echo taken for an answer makes the host act twice on one answer: a record refused once goes
// twice more, or an ACK of the record before stands for a record the unit refused.
#include <gtest/gtest.h>

#include <sstream>

#include "receiver/garmin_answers.h"
#include "receiver/garmin_link.h"

namespace {

std::string answer(int id, int names) {
    return garmin_frame(id, std::string{static_cast<char>(names), '\0'});
}

// A frame with a wrong checksum: what the assembler hands over of a damaged frame.
std::string damage(std::string frame) {
    frame[frame.size() - 3] = static_cast<char>(frame[frame.size() - 3] ^ 0x5A);
    return frame;
}

struct Story {
    const char* name;
    // Steps, one a line: "sent ID", "our nak", "clear", "cut" (a piece cut off a frame, which
    // draws no NAK), "piece-damaged" (the rest of that frame, refused with a NAK: the first piece
    // of an ACK is all that is known of it), "damaged FRAME" (refused with a NAK),
    // "damaged-quiet FRAME" (no NAK), and arrivals "FRAME -> packet|echo". FRAME: "ack ID",
    // "nak ID", "data ID TEXT", "bad-name ack ID" (the named byte damaged too), "piece ack" (the
    // first piece of an ACK fallen into pieces: DLE, id, size).
    std::vector<std::string> steps;
};

std::string frame_of(std::istringstream& in) {
    std::string kind;
    in >> kind;
    int id = 0;
    if (kind == "ack" || kind == "nak") {
        in >> id;
        return answer(kind == "ack" ? pid_ack : pid_nak, id);
    }
    if (kind == "data") {
        std::string text;
        in >> id >> text;
        return garmin_frame(id, text);
    }
    if (kind == "bad-name") {
        in >> kind >> id;
        std::string f = answer(pid_ack, id);
        f[3] = static_cast<char>(f[3] ^ 0x40);
        return f;
    }
    if (kind == "piece") return std::string("\x10\x06\x02", 3);
    ADD_FAILURE() << "unknown frame " << kind;
    return "";
}

const Story stories[] = {
    // The Records packet went twice (its ACK was late); the late ACK of the second copy comes
    // damaged after the first record went; the unit refuses that record, and our NAK of the
    // damaged frame draws that refusal again. The record goes again once, on the refusal.
    {"ARefusalDrawnAgainByOurNakIsActedOnOnce",
     {"sent 27", "sent 27", "ack 27 -> packet", "sent 35", "damaged ack 27", "nak 35 -> packet",
      "sent 35", "nak 35 -> echo", "ack 35 -> packet"}},
    // The same, with the damaged frame's named byte unreadable: it answers what was owed first.
    {"ADamagedLateAckThatNamesNothingReadable",
     {"sent 27", "sent 27", "ack 27 -> packet", "sent 35", "damaged bad-name ack 27",
      "nak 35 -> packet", "sent 35", "nak 35 -> echo", "ack 35 -> packet"}},
    // The ACK of the record before, drawn again, must not stand for the next record, which the
    // unit refuses.
    {"TheAckOfTheRecordBeforeDrawnAgainStandsForNoOtherRecord",
     {"sent 27", "sent 27", "ack 27 -> packet", "sent 19", "damaged ack 27", "ack 19 -> packet",
      "sent 19", "ack 19 -> echo", "nak 19 -> packet", "sent 19", "ack 19 -> packet"}},
    // A damaged ACK of the record under way comes again whole as the answer to our NAK; the ACK
    // of the next record is that record's own.
    {"ADamagedAckComesAgainAsTheAnswer",
     {"sent 35", "ack 35 -> packet", "sent 35", "damaged ack 35", "ack 35 -> packet", "sent 35",
      "ack 35 -> packet", "sent 35", "ack 35 -> packet"}},
    {"AnAckFallenIntoPiecesComesAgainAsTheAnswer",
     {"sent 35", "cut", "piece-damaged", "ack 35 -> packet", "sent 35", "ack 35 -> packet"}},
    // The late ACK of the Records packet sent again falls into pieces (its first piece names
    // nothing) after the first record went: it answers the Records packet, the first record's ACK
    // is an answer, and its echo stands for no later record.
    {"ALateAckInPiecesAnswersWhatWasOwedFirst",
     {"sent 27", "sent 27", "ack 27 -> packet", "sent 35", "cut", "piece-damaged",
      "ack 35 -> packet", "sent 35", "ack 35 -> echo", "nak 35 -> packet"}},
    // The answer to our NAK is damaged in turn: our second NAK draws it once more.
    {"AnEchoDamagedAgainIsAskedForAgain",
     {"sent 35", "damaged ack 35", "damaged ack 35", "ack 35 -> packet", "sent 35",
      "ack 35 -> packet"}},
    // Without our NAK nothing is drawn again: every later answer is an answer.
    {"ADamagedFrameWithoutANakDrawsNothing",
     {"sent 35", "damaged-quiet ack 35", "sent 35", "ack 35 -> packet", "sent 35",
      "ack 35 -> packet"}},
    // A list the unit sends: our NAK after a wait ran out brings the packet we had again.
    {"TheLastPacketOfAListAgainOnOurNakIsAnEcho",
     {"data 35 ALPHA -> packet", "our nak", "data 35 ALPHA -> echo", "data 35 BRAVO -> packet",
      "data 35 BRAVO -> packet"}},
    // A damaged packet of a list comes again whole, taken once.
    {"ADamagedPacketOfAListComesAgainOnce",
     {"data 35 ALPHA -> packet", "damaged data 35 BRAVO", "data 35 BRAVO -> packet",
      "data 35 CHARLIE -> packet"}},
    // The damaged frame was a packet sent again (our ACK came late); the unit had sent its next
    // one, and that one comes again on our NAK.
    {"ALateCopyDamagedDrawsTheNextPacketAgain",
     {"data 35 ALPHA -> packet", "damaged data 35 ALPHA", "data 35 BRAVO -> packet",
      "data 35 BRAVO -> echo", "data 35 CHARLIE -> packet"}},
    // The port opened afresh: nothing is owed, no echo is waited for any more.
    {"NothingIsOwedOnAFreshPort",
     {"sent 35", "damaged ack 27", "clear", "sent 35", "ack 35 -> packet", "sent 35",
      "ack 35 -> packet"}},
};

class Answers : public ::testing::TestWithParam<Story> {};

TEST_P(Answers, TellEchoesFromAnswers) {
    GarminAnswers a;
    int n = 0;
    for (const std::string& step : GetParam().steps) {
        ++n;
        std::istringstream in(step);
        std::string word;
        in >> word;
        if (word == "sent") {
            int id = 0;
            in >> id;
            a.sent(id);
        } else if (word == "our") {
            a.nak_sent();
        } else if (word == "clear") {
            a.clear();
        } else if (word == "damaged" || word == "damaged-quiet") {
            a.damaged(damage(frame_of(in)), word == "damaged");
        } else if (word == "cut") {
            a.damaged("", false);  // a piece cut off by a DLE that begins no pair
        } else if (word == "piece-damaged") {
            a.damaged(std::string("\x10\x06\x02", 3), true);
        } else {
            std::istringstream whole(step);
            const std::string f = frame_of(whole);
            const size_t arrow = step.find("-> ");
            ASSERT_NE(arrow, std::string::npos) << step;
            const std::string want = step.substr(arrow + 3);
            const auto k = a.arrived(f);
            EXPECT_EQ(k == GarminAnswers::Kind::echo ? "echo" : "packet", want)
                << "step " << n << ": " << step;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stories, Answers, ::testing::ValuesIn(stories),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
