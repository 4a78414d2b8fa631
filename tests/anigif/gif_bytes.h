#pragma once

// GIF files put together byte by byte, for the cases an encoder would never
// write: odd extension chains, bad codes, cut files, absurd sizes.
#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <span>

namespace handmade {

struct Gif {
    QByteArray b;

    explicit Gif(const char *signature = "GIF89a", int globalBits = 1, int screenW = 1, int screenH = 1)
    {
        b.append(signature, 6);
        Word(screenW).Word(screenH);
        Byte(globalBits ? 0x80 | (globalBits - 1) : 0).Byte(0).Byte(0);
        for (int i = 0; globalBits && i < (1 << globalBits); ++i)
            Bytes({i * 40 & 0xFF, 10, 20});
    }
    Gif &Byte(int v)
    {
        b.append(char(v));
        return *this;
    }
    Gif &Word(int v) { return Byte(v & 0xFF).Byte(v >> 8 & 0xFF); }
    Gif &Bytes(std::initializer_list<int> vs)
    {
        for (int v : vs)
            Byte(v);
        return *this;
    }
    Gif &Control(int disposal, int delay, int transparent = -1)
    {
        Bytes({0x21, 0xF9, 4, disposal << 2 | (transparent >= 0 ? 1 : 0)});
        return Word(delay).Byte(transparent >= 0 ? transparent : 0).Byte(0);
    }
    Gif &Loop(int count) { return App("NETSCAPE2.0", {1, count & 0xFF, count >> 8}); }
    Gif &App(const char *name, std::initializer_list<int> sub)
    {
        Bytes({0x21, 0xFF, 11});
        b.append(name, 11);
        Byte(int(sub.size()));
        return Bytes(sub).Byte(0);
    }
    // An image whose data is one pixel of index 0 at minimum code size 2
    // (clear, 0, end): a frame larger than 1 x 1 decodes partially.
    Gif &Image(int left, int top, int width, int height, int localBits = 0)
    {
        Byte(0x2C).Word(left).Word(top).Word(width).Word(height);
        Byte(localBits ? 0x80 | (localBits - 1) : 0);
        for (int i = 0; localBits && i < (1 << localBits); ++i)
            Bytes({200, i, 100 + localBits});
        return Bytes({2, 2, 0x44, 0x01, 0});
    }
    Gif &End() { return Byte(0x3B); }

    std::span<const std::uint8_t> View() const
    {
        return {reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size())};
    }
};

} // namespace handmade
