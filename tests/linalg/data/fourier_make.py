#!/usr/bin/python3
# Writes the reference spectra of the Fourier transform tests with numpy's FFT.
# The signals are exact dyadic fractions (also in single precision), so the tests rebuild them
# bit for bit: element k of a signal of n elements (row-major for two dimensions) is
#   real = ((7919 k + 13) mod 1001 - 500) / 128,  imaginary = ((104729 k + 7) mod 997 - 498) / 64.
# Output: for each signal a line "rows columns", then one line "real imaginary" per element of
# the forward transform (sign -1, not normalised), row-major.
import os
import numpy as np

def signal(rows, columns):
    k = np.arange(rows * columns, dtype=np.int64)
    real = ((7919 * k + 13) % 1001 - 500) / 128.0
    imaginary = ((104729 * k + 7) % 997 - 498) / 64.0
    return (real + 1j * imaginary).reshape(rows, columns)

def write(name, shapes, transform):
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "w") as out:
        for rows, columns in shapes:
            spectrum = transform(signal(rows, columns)).reshape(-1)
            out.write("%d %d\n" % (rows, columns))
            for z in spectrum:
                out.write("%r %r\n" % (float(z.real), float(z.imag)))

lengths = list(range(1, 21)) + [31, 37, 61, 64, 97, 100, 127, 128, 211, 243, 256, 257, 360,
                                 509, 512, 625, 1000, 1009, 1021, 1024]
write("fourier_1d.txt", [(1, n) for n in lengths], lambda x: np.fft.fft(x[0]))
write("fourier_2d.txt", [(64, 48), (33, 17), (1, 7), (7, 1), (5, 5), (2, 3)], np.fft.fft2)
