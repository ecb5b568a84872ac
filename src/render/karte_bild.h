// The picture cache of the map pictures: up to pic_slot_last + 1 slots, each holding one loaded
// picture (BMP, JPEG or GIF through Qt's image readers) with the brightness level already applied
// to it in place. Slot 0 always takes part; the others only while several maps are drawn at once
// (best maps and several maps on). A miss loads into a free slot, else into the one used longest
// ago.
#pragma once
#include <QImage>
#include <cstdint>
#include <string>

extern int16_t pic_slot_last;  // index of the last slot (at least 1)

// The slot holding the picture of file for brightness level hell_key (0 = as loaded; a slot
// brightened to another level is not handed out for it). file "" empties the cache and returns 0.
// Returns -1 (and leaves the slot free) when the picture cannot be loaded.
int16_t karte_bild_laden(const std::string& file, int16_t hell_key);
// The picture of a slot, changed in place by the brightness.
QImage& pic_slot_image(int16_t slot);
int16_t& pic_slot_hell(int16_t slot);
const std::string& pic_slot_file(int16_t slot);

// Changes the brightness of an image in place by level (-50..225 in steps of 25): positive
// levels move every colour towards white, negative ones towards black, by level/250 of the way.
void bild_helligkeit(QImage& image, int level);

void karte_bild_reset();
