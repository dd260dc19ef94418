// The width step of a table pass: the used width shared among the columns,
// with percentages, fixed widths and flexible columns, rounded so that the
// columns fill the width exactly; on small screens a table that does not
// fit becomes linear or wraps its columns onto several lines.

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "layout/tables/table_content.h"

namespace velka {

// The running values of one distribution.
struct TableContent::Distribution {
    int n = 0;
    // The width for the columns alone, with all spacing taken off.
    int a = 0;
    std::unique_ptr<float[]> w;
    long long min_sum = 0;
    long long pref_sum = 0;
    // The minima of the columns without a percentage, plus those of percentage columns later held
    // at their minimum.
    long long mn = 0;
    // ma and xa add up the minima and the maxima of the flexible columns.
    long long ma = 0;
    long long xa = 0;
    // Columns that are neither flexible nor given a percentage.
    int kf = 0;
    long long f_sum = 0;
    // g is how far minima fall short of fixed widths, h how far they exceed them; f_sum + h is
    // thus the sum of the larger of the two for each column with a fixed width.
    long long g = 0;
    long long h = 0;
    // kp counts the percentage columns; p adds up their percentages, less those of columns held at
    // their minimum.
    int kp = 0;
    long long p = 0;

    double Sum() const {
        double total = 0;
        for (int i = 0; i < n; ++i) total += w[i];
        return total;
    }
    long long IntegerSum() const {
        long long total = 0;
        for (int i = 0; i < n; ++i) total += static_cast<long long>(w[i]);
        return total;
    }
    // The free space left: the width less the integer part of the sum.
    double Free() const { return a - std::floor(Sum()); }
};

namespace {

bool IsFlexible(const TableColumn& column) {
    if (column.percent) return false;
    // A fixed width still leaves a column flexible when its content could use more: fixed 50,
    // minimum 20 and maximum 80 is flexible, fixed 80 with maximum 80 is not.
    return !column.fixed || (column.fixed < column.maximum && column.maximum - column.minimum > 1);
}

}  // namespace

void TableContent::FixPercentOverflow() {
    int sum = 0;
    for (int i = 0; i < column_count_; ++i) {
        TableColumn& column = columns_[i];
        if (!column.percent) continue;
        // Earlier columns have priority: 60, 50 and 20 become 60, 40 and 0, and the last then
        // counts as a column without a percentage.
        if (sum >= 100) {
            column.percent = 0;
            continue;
        }
        if (sum + column.percent > 100) column.percent = 100 - sum;
        sum += column.percent;
    }
}

void TableContent::MakeLinear(int content_width) {
    flags_ |= kLinear;
    // Every column gets the whole line less the spacing on both sides: 200 with spacing 2 gives
    // 196.
    for (int i = 0; i < column_count_; ++i) columns_[i].final_width = std::max(content_width - 2 * spacing_x_, 0);
}

void TableContent::WrapColumns(int content_width) {
    flags_ |= kLinear;
    int s = spacing_x_;
    int line_start = 0;
    long long x = 0;
    long long e = 0;
    int capacity = content_width - s;
    // Grows the columns of one finished line from minimum towards preferred width. x holds the
    // line's width so far and e the growth it wants; room shrinks with each column while e stays,
    // and e > room > 0 keeps the division valid.
    auto grow_line = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            TableColumn& column = columns_[i];
            long long room = capacity - x;
            if (room <= 0) break;
            if (e > room)
                column.final_width += static_cast<int>((column.preferred - column.minimum) * room / e);
            else
                column.final_width = column.preferred;
            x += column.final_width - column.minimum;
        }
    };
    for (int i = 0; i < column_count_; ++i) {
        TableColumn& column = columns_[i];
        column.final_width = column.minimum;
        // The first column of a line stays there even if it is too wide. With content width 100,
        // spacing 2, minima of 40 and preferred widths 60, 40 and 50, the third column wraps; the
        // first line becomes 54 and 40, the second 50.
        if (i > line_start && column.minimum + x > capacity - s) {
            grow_line(line_start, i);
            line_start = i;
            x = 0;
            e = 0;
            capacity = content_width - s;
        }
        x += column.minimum;
        e += std::max(column.preferred - column.final_width, 0);
        capacity -= s;
    }
    // The loop grows a line only when the next one starts, so the last line is grown here.
    if (e) grow_line(line_start, column_count_);
}

void TableContent::ShareFreeSpace(Distribution& d) {
    int n = d.n;
    // Fixed-width columns move towards their fixed widths.
    double f = d.Free();
    if (f <= 0) return;
    for (int i = 0; i < n; ++i) {
        TableColumn& column = columns_[i];
        if (column.percent || !column.fixed || d.w[i] >= column.fixed) continue;
        // With too little space each fixed column goes the same part of its way: widths 30 and 40,
        // fixed at 50 and 80, make g 60, and 30 free pixels bring them to 40 and 60.
        if (f < d.g)
            d.w[i] += static_cast<float>((column.fixed - d.w[i]) * f / static_cast<double>(d.g));
        else
            d.w[i] = static_cast<float>(column.fixed);
    }
    f = d.Free();
    if (f <= 0) return;
    // The flexible columns all reach their maxima.
    if (d.xa - d.ma <= f && d.ma <= d.xa) {
        for (int i = 0; i < n; ++i) {
            TableColumn& column = columns_[i];
            if (!column.percent && !column.fixed) d.w[i] = static_cast<float>(column.maximum);
        }
        // Equal sums tell the sharing below that the maxima are reached, so further space goes in
        // proportion to them.
        d.ma = d.xa;
    }
    f = d.Free();
    if (f <= 0) return;
    // What is left grows the flexible columns, or else the percentage or
    // fixed ones; the last growing column takes what truncation lost.
    int flexible = 0;
    for (int i = 0; i < n; ++i) flexible += IsFlexible(columns_[i]) ? 1 : 0;
    int last = -1;
    for (int i = 0; i < n; ++i) {
        TableColumn& column = columns_[i];
        double share = 0;
        // True when at least one column is flexible, as kf and kp count all the others.
        if (d.kf + d.kp < n) {
            if (!IsFlexible(column)) continue;
            // Below the maxima, space follows the distance still to go: widths 20 and 40 with
            // maxima 100 and 60 and 50 free pixels grow by 40 and 10.
            if (d.xa == 0)
                share = f / flexible;
            else if (d.xa == d.ma)
                share = column.maximum * f / d.xa;
            else if (d.xa < f)
                share = (column.maximum - d.w[i]) * d.xa / static_cast<double>(d.xa - d.ma) +
                        column.maximum * (f - d.xa) / d.xa;
            else
                share = (column.maximum - d.w[i]) * f / static_cast<double>(d.xa - d.ma);
        } else if (d.kp == n) {
            // When every column is held at its minimum p is 0; the shares are then 0 and the last
            // column takes the space below.
            if (d.p > 0) share = column.percent * f / d.p;
        } else {
            if (column.percent || !column.fixed || d.f_sum + d.h <= 0) continue;
            share = std::max(column.fixed, column.minimum) * f / static_cast<double>(d.f_sum + d.h);
        }
        d.w[i] += static_cast<float>(share);
        last = i;
    }
    double short_by = d.a - d.Sum();
    if (last >= 0 && short_by >= 1) d.w[last] += static_cast<float>(short_by);
}

void TableContent::RoundColumns(Distribution& d) {
    while (d.IntegerSum() < d.a) {
        int best = -1;
        double best_fraction = 0;
        for (int i = 0; i < d.n; ++i) {
            // The largest fraction is rounded up first: 33.3, 33.3 and 33.4 for a width of 100 add
            // up to 99 as integers, so the third becomes 34. A raised column has no fraction left,
            // so the loop ends.
            double fraction = d.w[i] - std::floor(d.w[i]);
            if (fraction > best_fraction) {
                best_fraction = fraction;
                best = i;
            }
        }
        if (best < 0) break;
        d.w[best] = std::floor(d.w[best]) + 1;
    }
}

int TableContent::DistributeWidth(LayoutContext* context, int content_width) {
    (void)context;
    int n = column_count_;
    if (n == 0) return kSizeChanged;
    Distribution d;
    d.n = n;
    d.w.reset(new (std::nothrow) float[static_cast<std::size_t>(n)]);
    if (!d.w) return -2;
    int s = spacing_x_;
    // There is one more spacing than columns: content width 200, three columns and spacing 2 leave
    // 192.
    d.a = static_cast<int>(std::max<long long>(content_width - static_cast<long long>(n + 1) * s, 0));
    bool was_linear = flags_ & kLinear;
    flags_ &= ~kLinear;
    // This must come before the totals, because a percentage cut to 0 changes how its column is
    // counted.
    FixPercentOverflow();
    for (int i = 0; i < n; ++i) {
        TableColumn& column = columns_[i];
        column.held_at_minimum = false;
        d.w[i] = static_cast<float>(column.minimum);
        d.min_sum += column.minimum;
        d.pref_sum += column.preferred;
        if (!column.percent) d.mn += column.minimum;
        if (IsFlexible(column)) {
            d.ma += column.minimum;
            d.xa += column.maximum;
        } else if (!column.percent) {
            ++d.kf;
        }
        if (column.fixed) {
            d.f_sum += column.fixed;
            if (column.minimum < column.fixed)
                d.g += column.fixed - column.minimum;
            else
                d.h += column.minimum - column.fixed;
        }
        if (column.percent) {
            ++d.kp;
            d.p += column.percent;
        }
    }
    bool small_screen = screen_mode_ != 0;
    if (small_screen) d.min_sum = std::max<long long>(d.min_sum, minimum_width_ - 2 * s);
    bool share = false;
    if (table_text_ == 2 && d.min_sum < d.a) {
        // Columns grow from minimum towards preferred width by a common ratio: minima 20 and 40,
        // preferred 60 and 80 and a width of 100 give 40 and 60.
        if (small_screen && d.min_sum < d.pref_sum) {
            long long total = 0;
            for (int i = 0; i < n; ++i) {
                TableColumn& column = columns_[i];
                long long grown = column.minimum + (column.preferred - column.minimum) * (d.a - d.min_sum) /
                                                       (d.pref_sum - d.min_sum);
                d.w[i] = static_cast<float>(std::min<long long>(grown, column.preferred));
                total += static_cast<long long>(d.w[i]);
            }
            d.min_sum = total;
        }
        share = true;
    } else if (table_text_ == 0 || (table_text_ == 1 && !(flags_ & kKeepMinimum))) {
        MakeLinear(content_width);
        return kSizeChanged;
    } else if (d.min_sum > d.a && fit_columns_) {
        WrapColumns(content_width);
        return kSizeChanged;
    } else if (d.min_sum < d.a) {
        share = true;
    }
    // Without sharing, the columns keep their minima, even when these add up to more than the
    // width.
    if (share && d.kp > 0 && d.a != d.min_sum) {
        // Percentage columns take their share of the width, unless their
        // minimum is wider: then they keep it and the others share the rest.
        double r = (d.a - d.mn) * 100.0 / d.a;
        bool all_percent = d.kp == n;
        for (int i = 0; i < n; ++i) {
            TableColumn& column = columns_[i];
            if (!column.percent || column.held_at_minimum) continue;
            double v = column.percent;
            // r is the percentage of the width left beside the minima in mn. With width 200 and 80
            // taken, r is 60, so 50 and 30 percent shrink to 37.5 and 22.5, or 75 and 45 pixels.
            // If all columns have percentages, they are also scaled up to fill the width.
            if ((r < d.p || all_percent) && d.p > 0) v = v * r / d.p;
            double width = d.a * v * 0.01;
            if (column.minimum > width) {
                d.p -= column.percent;
                d.mn += column.minimum;
                r = (d.a - d.mn) * 100.0 / d.a;
                column.held_at_minimum = true;
                d.w[i] = static_cast<float>(column.minimum);
                // Holding a column changes r and p, so the widths set before are stale and the
                // loop starts again. Each restart holds one more column, which bounds the repeats.
                // For width 200, two columns of 50 percent and minima 120 and 10, the first keeps
                // 120 and the second gets 80.
                i = -1;
                continue;
            }
            d.w[i] = static_cast<float>(width);
        }
    }
    if (share && d.Sum() < d.a) ShareFreeSpace(d);
    RoundColumns(d);
    // Leaving the linear state counts as a change even if every width stays the same.
    bool changed = was_linear;
    for (int i = 0; i < n; ++i) {
        int width = static_cast<int>(d.w[i]);
        if (columns_[i].final_width != width) changed = true;
        columns_[i].final_width = width;
    }
    return changed ? kSizeChanged : kSizeUnchanged;
}

}  // namespace velka
