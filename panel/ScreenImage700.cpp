/*
 * Makes images that declare JUCE's RGB format yet step four bytes a pixel, using pixel storage of
 * its own on Linux and BSD and a software ARGB image elsewhere. The juce::Image that make()
 * returns keeps the storage alive by its reference count. The software renderer reaches the bytes
 * through initialiseBitmapData(), so the strides given there must match the allocation.
 */
#include "panel/ScreenImage700.h"

#include <cstring>

namespace screenimage700
{
namespace
{
#if JUCE_LINUX || JUCE_BSD
class Pixels : public juce::ImagePixelData
{
public:
    Pixels(int w, int h, bool clear)
        : juce::ImagePixelData(juce::Image::RGB, w, h), lineStride(4 * juce::jmax(1, w))
    {
        data.allocate(size_t(lineStride) * size_t(juce::jmax(1, h)), clear);
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(*this));
    }

    void initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode mode) override
    {
        // At x = 3, y = 2 in a 10 by 5 image the offset is 12 + 80 = 92, leaving a size of 200 -
        // 92 = 108 bytes.
        const auto offset = size_t(x) * 4 + size_t(y) * size_t(lineStride);
        bitmap.data = data + offset;
        bitmap.size = size_t(height) * size_t(lineStride) - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride;
        bitmap.pixelStride = 4;
        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    juce::ImagePixelData::Ptr clone() override
    {
        // Left uncleared because the copy below overwrites every row.
        auto* copy = new Pixels(width, height, false);
        std::memcpy(copy->data, data, size_t(lineStride) * size_t(height));
        return *copy;
    }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

private:
    juce::HeapBlock<juce::uint8> data;
    const int lineStride;
};
#endif
} // namespace

juce::Image make(int width, int height, bool clear)
{
#if JUCE_LINUX || JUCE_BSD
    return juce::Image(*new Pixels(width, height, clear));
#else
    // Other systems draw their windows from images of their own: an opaque ARGB image keeps the
    // four-byte pixels, converted as any image is when drawn.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, width), juce::jmax(1, height), false, juce::SoftwareImageType());
    // Zeroed ARGB pixels would be transparent, so this fills with opaque black.
    if (clear)
        image.clear(image.getBounds(), juce::Colours::black);
    return image;
#endif
}
} // namespace screenimage700
