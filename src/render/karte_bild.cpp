#include "render/karte_bild.h"

#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/text.h"
#include "platform/system.h"
#include "render/zeich_st_link.h"

int16_t pic_slot_last = 1;

namespace {
struct Slot {
    std::string file;
    int16_t hell = 0;
    int64_t used = 0;
    QImage image;
};
std::vector<Slot> pic_slots(2);
int64_t use_counter = 0;  // order of use; later uses count higher

void slots_size() {
    pic_slots.resize(static_cast<size_t>(std::max<int16_t>(pic_slot_last, 0) + 1));
}
}  // namespace

int16_t karte_bild_laden(const std::string& file, int16_t hell_key) {
    slots_size();
    if (file.empty()) {
        for (size_t i = 0; i < pic_slots.size(); ++i) {
            if (pic_slots[i].file.empty()) break;
            pic_slots[i].file.clear();
            if (i > 0) pic_slots[i] = Slot{};
        }
        return 0;
    }
    const size_t last = zeich_st_values.zeigen_k_best == 1 && zeich_st_values.zeigen_k_best4 == 1
                            ? pic_slots.size() - 1
                            : 0;
    size_t slot = last + 1;
    for (size_t i = 0; i <= last; ++i)
        if (pic_slots[i].file == file && (pic_slots[i].hell == hell_key || pic_slots[i].hell == 0)) {
            slot = i;
            break;
        }
    if (slot > last) {
        size_t pick = 0;
        int64_t t = use_counter + 1;
        for (size_t j = 0; j <= last; ++j) {
            if (pic_slots[j].file.empty()) {
                pick = j;
                break;
            }
            if (pic_slots[j].used < t) {
                t = pic_slots[j].used;
                pick = j;
            }
        }
        QImageReader reader(to_q(file));
        reader.setDecideFormatFromContent(true);
        QImage img = reader.read();
        if (img.isNull()) return -1;
        pic_slots[pick].image = img.convertToFormat(QImage::Format_RGB32);
        pic_slots[pick].hell = 0;
        pic_slots[pick].file = file;
        slot = pick;
    }
    pic_slots[slot].used = ++use_counter;
    return static_cast<int16_t>(slot);
}

QImage& pic_slot_image(int16_t slot) {
    slots_size();
    return pic_slots[static_cast<size_t>(slot)].image;
}
int16_t& pic_slot_hell(int16_t slot) {
    slots_size();
    return pic_slots[static_cast<size_t>(slot)].hell;
}
const std::string& pic_slot_file(int16_t slot) {
    slots_size();
    return pic_slots[static_cast<size_t>(slot)].file;
}

void bild_helligkeit(QImage& image, int level) {
    if (level == 0 || image.isNull()) return;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    const double f = std::clamp(level / 250.0, -1.0, 1.0);
    uchar lut[256];
    for (int v = 0; v < 256; ++v) {
        const double moved = f > 0 ? v + (255 - v) * f : v * (1 + f);
        lut[v] = static_cast<uchar>(std::clamp(std::lround(moved), 0L, 255L));
    }
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            line[x] = qRgba(lut[qRed(c)], lut[qGreen(c)], lut[qBlue(c)], qAlpha(c));
        }
    }
}

void karte_bild_reset() {
    pic_slot_last = 1;
    pic_slots.assign(2, Slot{});
    use_counter = 0;
}
