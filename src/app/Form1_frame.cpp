// Frame handlers of the main window: start-up, shutdown, layout on resize, window keys.
#include "app/Form1.h"

void Form1::Form_Load() {}

bool Form1::Form_QueryUnload() {
    return false;
}

void Form1::Form_Resize() {}

void Form1::Form_KeyUp(int, int) {}
