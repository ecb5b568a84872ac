// The section chooser: a list of runs of track points (a rectangle that holds several separate
// runs, or the sections of a receiver track), from which the user picks one or more. Picking
// lines marks the range from the first chosen run to the last (the label incl then says that
// the points between them are included).
#pragma once
#include <QDialog>

#include "platform/controls.h"

class SelTrack : public QDialog {
    Q_OBJECT
  public:
    explicit SelTrack(QWidget* parent = nullptr);
    Label* Label1 = nullptr;  // the caller's prompt
    ListBox* Tracklist = nullptr;
    Label* incl = nullptr;      // shown when several lines are chosen
    Label* sequence = nullptr;  // hidden: the run list; "" = picking marks nothing
    CommandButton* alle = nullptr;
    CommandButton* OK = nullptr;

    void Tracklist_Click();
    void alle_Click();
    void OK_Click();
};

SelTrack& SelTrack_form();
// Shows the chooser modally (through the modal runner).
void SelTrack_show();
// Drops the chooser (tests).
void SelTrack_reset();
