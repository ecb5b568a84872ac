// Shared set-up of the panel tests: the panel opened as the main window's drawing button opens
// it, English texts, metric units, and helpers that click controls as a user does.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "platform/dialogs.h"
#include "render/drawing_state.h"
#include "test_support.h"

class PanelTest : public ::testing::Test {
  public:
    void SetUp() override {
        lang_index = 0;
        dist_unit_name = "km";
        speed_unit_name = "km/h";
        alt_unit_name = "m";
        profile_name = "Standard";
    }
    void TearDown() override {
        if (auto* f = zeich_st_if_created()) f->hide();
    }
    // The panel opened by the drawing button (settings loaded from the profile).
    static class zeich_st* open_panel() {
        zeich_akt_Click();
        class zeich_st* f = zeich_st();
        QApplication::processEvents();
        return f;
    }
    // The mouse passing over a control.
    static void hover(QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), w->mapToGlobal(QPointF(6, 6)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    // A user's click in the middle of a check box (or any button).
    static void click(QWidget* w) {
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString() << " is not visible";
        ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString() << " is disabled";
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    }
};
