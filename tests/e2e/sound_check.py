"""Checks a stream written by SDL's disk driver (signed 16-bit stereo at 48000 Hz) for the
game's arrival clip: every sound in it must be that clip, whole (the same waveform as a
resampling of the source made here), ending in silence; the first must come within the first
seconds.

usage: sound_check.py <stream> <sizes: "time bytes" lines> <launch time> <clip11.wav>
"""
import sys
import wave

import numpy as np

RATE = 48000
STEP = 256  # one 8-bit step in 16-bit units


def reference(path):
    with wave.open(path) as w:
        rate = w.getframerate()
        src = (np.frombuffer(w.readframes(w.getnframes()), np.uint8).astype(float) - 128) * STEP
    length = int(round(len(src) * RATE / rate))
    t = np.arange(length) * rate / RATE
    half, cutoff = 32, 0.46
    k = np.floor(t).astype(int)[:, None] + np.arange(-half, half + 2)[None, :]
    u = t[:, None] - k
    h = np.sinc(2 * cutoff * u) * np.where(np.abs(u) < half, 0.5 + 0.5 * np.cos(np.pi * u / half), 0)
    s = np.where((k >= 0) & (k < len(src)), src[np.clip(k, 0, len(src) - 1)], 0)
    return (h * s).sum(1) / h.sum(1), np.abs(src).max()


def main():
    stream_path, sizes_path, launched, clip_path = sys.argv[1:5]
    launched = float(launched)
    raw = np.fromfile(stream_path, np.int16).astype(float)
    if len(raw) % 2:
        raw = raw[:-1]
    frames = raw.reshape(-1, 2)
    if not np.array_equal(frames[:, 0], frames[:, 1]):
        print("the two channels differ")
        return 1
    x = frames[:, 0]
    ref, peak = reference(clip_path)
    loud = np.nonzero(np.abs(x) > 0)[0]
    if len(loud) == 0:
        print("the stream is silent: no arrival was heard")
        return 1
    # Sounds: runs of samples with no more than 200 silent frames inside.
    breaks = np.nonzero(np.diff(loud) > 200)[0]
    starts = np.r_[loud[0], loud[breaks + 1]]
    ends = np.r_[loud[breaks], loud[-1]]
    sizes = np.loadtxt(sizes_path, ndmin=2)
    failures = 0
    for i, (a, b) in enumerate(zip(starts, ends)):
        best = None
        for s in range(max(0, a - 3), a + 4):
            seg = x[s:s + len(ref)]
            seg = np.pad(seg, (0, len(ref) - len(seg)))
            err = np.sqrt(np.mean((seg - ref) ** 2)) / np.sqrt(np.mean(ref ** 2))
            if best is None or err < best[0]:
                best = (err, s)
        err, s = best
        end = s + len(ref)
        # Silence after it: up to the next sound, or for a while at the end of the stream.
        following = starts[i + 1] if i + 1 < len(starts) else len(x)
        after = x[end:min(end + 2000, following)]
        written = sizes[sizes[:, 1] >= (s + 1) * 4]
        at = written[0, 0] - launched if len(written) else float("nan")
        whole = (err < 0.02 and b < end and len(after) >= 400 and np.all(after == 0)
                 and np.all(np.abs(x[end - 8:end]) <= STEP))
        print("sound %d: written %.2f s after launch, %.1f ms long (source %.1f ms), "
              "off the source by %.2f %% RMS, peak %d (source %d), %s" %
              (i + 1, at, (b - a + 1) * 1000 / RATE, len(ref) * 1000 / RATE, err * 100,
               np.abs(x[a:b + 1]).max(), peak, "whole, then silence" if whole else "NOT WHOLE"))
        if not whole or np.abs(x[a:b + 1]).max() > peak:
            failures += 1
        if i == 0 and not at <= 4.0:
            print("the first arrival came too late: the deal's first seconds were silent")
            failures += 1
    if len(starts) < 2:
        print("only %d arrival(s) heard in the first five seconds" % len(starts))
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
