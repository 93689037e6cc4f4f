// The long double loops of the Poisson-mixture series (poisson_series.cpp, walk) as x87 code written
// out, one for each of the series' three forms and their signs. They compute exactly what the C++ loops compute, each operation the same
// (operands of + and × at most swapped, which IEEE arithmetic leaves bit for bit), and differ only in
// where the values live: a step carries seven long doubles (P_j, W_j, A(j+½), A(j+1), their steps and
// the sum), and GCC keeps only some of them on the x87 stack and stores the others every step with
// 80-bit stores (fstpt, some 10 cycles each on the machine measured, an Ice Lake server; six or seven
// a step). Here five stay on the stack and two are stored; the invariants are loaded where used (80-bit
// loads take about a cycle); j, j+½ and j+1 enter as doubles (exact for j below 2^52). Measured on the
// benchmark grid's long double steps of the direct form: some 15 ns a step against 20 to 22.
// GNU as (and LLVM's assembler alike) reads "fsubr %st, %st(i)" as st(i) = st(i) - st, the reverse of
// Intel's mnemonic; the forms with st as destination read as Intel's.
#pragma once

#include <cstddef>

namespace nct::accurate::detail {

// What the loops read and write in memory besides the terms' state: the invariants, the sums (updated
// in place) and scratch.
struct X87Walk {
  long double x, b, lambda, inverse_lambda;
  long double smallest;  // a term below which the loop may not leave for double arithmetic
  long double sum;
  long double abs_sum;  // the sum of the terms' absolute values (not kept in the direct form)
  long double d_whole;  // scratch: step_whole
  // forward: the step's four factors of j alone, four long doubles for each order below `end`
  const long double* j_factors;
  float negligible, leave_below, one, half;  // the fractions of the sum that end the loop, 1 and ½
  double j, j_half, j_whole;                 // scratch: j, j+½, j+1
  int order_at;                              // scratch: the integer j is converted from
  int end;                                   // forward: the first order without j_factors
  int max_terms;
  int leave_allowed;
};

// The terms' state as the loops read it (`from`) and write it (`to`, only where they stop short of this
// way's end): P_j, W_j, A(j+½), A(j+1), step_half, step_whole.
inline constexpr int x87_terms = 6;
using X87Terms = long double[x87_terms];

// One way of the walk from `order` on, forward (up) or backward, while order differs from its end
// (forward: m.end, backward: 0) and terms < m.max_terms. Returns 0 where this way is done (the terms
// below negligible of the absolute sum), -1 where it leaves for double arithmetic (order: the next
// step's), 1 at its end; `terms` counts the steps taken.
// Forward step, as walk<true, Complement, Negative, long double>: A(j+½) -= step_half (Complement: +=),
// step_half *= (x(j+½+b)) f0, A(j+1) -= step_whole (+=), step_whole *= (x(j+1+b)) f1, P *= λ f2,
// W *= λ f3, f the factors of j. Backward step, as walk<false, Complement, Negative, long double>:
// hd = x((j+½+b)-1), wd = x((j+1+b)-1), inverse = 1/(hd wd), step_half *= (j+½)(wd inverse),
// step_whole *= (j+1)(hd inverse), A += step (Complement: -=), P *= j/λ, W *= (j+½)/λ. Then both: the
// terms P A(j+½) and W A(j+1) (their difference where Negative), the sum, the absolute sum (but in the
// direct form, where the sum is its own) and the stopping tests. On the stack between the steps: P, W,
// A(j+½), A(j+1), step_half (top first); in memory step_whole and the sums.
//
// The loop is one text with the instructions that differ between the forms as its parameters:
// A(j+½) and A(j+1) forward and backward (GNU as: fsubr %st, %st(i) is st(i) - st, fsubrp alike),
// the term (fadd or fsub of P A(j+½) and W A(j+1), top first), the absolute sum's update and the load
// of the sum the tests compare with.
#define NCT_X87_WALK_LOOP(a_half_forward, a_whole_forward, a_whole_backward, a_half_backward, term, abs_update, \
                          abs_load)                                                                      \
  asm volatile( \
      "fldt 80(%[from])\n\t" \
      "fstpt %c[dw](%[m])\n\t" \
      "fldt 64(%[from])\n\t" \
      "fldt 48(%[from])\n\t" \
      "fldt 32(%[from])\n\t" \
      "fldt 16(%[from])\n\t" \
      "fldt (%[from])\n\t" \
      "1:\n\t" \
      "cmpl %[stop], %k[order]\n\t" \
      "je 8f\n\t" \
      "cmpl %c[max](%[m]), %k[terms]\n\t" \
      "jge 8f\n\t" \
      "movl %k[order], %c[order_at](%[m])\n\t" \
      "fildl %c[order_at](%[m])\n\t" \
      "fstl %c[d](%[m])\n\t" \
      "fadds %c[f]+12(%[m])\n\t" \
      "fstl %c[d]+8(%[m])\n\t" \
      "fadds %c[f]+12(%[m])\n\t" \
      "fstpl %c[d]+16(%[m])\n\t" \
      "cmpl $0, %[delta]\n\t" \
      "jg 4f\n\t" \
/* backward: hd = x ((j+½ + b) - 1), wd = x ((j+1 + b) - 1) */ \
      "fldt %c[b](%[m])\n\t" \
      "faddl %c[d]+8(%[m])\n\t" \
      "fsubs %c[f]+8(%[m])\n\t" \
      "fldt %c[x](%[m])\n\t" \
      "fmulp\n\t" \
      "fldt %c[b](%[m])\n\t" \
      "faddl %c[d]+16(%[m])\n\t" \
      "fsubs %c[f]+8(%[m])\n\t" \
      "fldt %c[x](%[m])\n\t" \
      "fmulp\n\t" /* wd hd p w ah aw dh */ \
      "fld %%st(1)\n\t" \
      "fmul %%st(1), %%st\n\t" \
      "fdivrs %c[f]+8(%[m])\n\t" /* inverse wd hd ... */ \
      "fmul %%st, %%st(1)\n\t" \
      "fmulp %%st, %%st(2)\n\t" /* wd·inverse hd·inverse p w ah aw dh */ \
/* dh *= (j+½)(wd inverse) */ \
      "fmull %c[d]+8(%[m])\n\t" \
      "fmulp %%st, %%st(6)\n\t" /* hd·inverse p w ah aw dh */ \
/* dw *= (j+1)(hd inverse); aw += dw */ \
      "fmull %c[d]+16(%[m])\n\t" \
      "fldt %c[dw](%[m])\n\t" \
      "fmulp\n\t" \
      a_whole_backward \
      "fstpt %c[dw](%[m])\n\t" /* p w ah aw dh */ \
/* ah += dh */ \
      "fld %%st(4)\n\t" \
      a_half_backward \
/* p *= j (1/λ), w *= (j+½)(1/λ) */ \
      "fldt (%[factor])\n\t" \
      "fmull %c[d](%[m])\n\t" \
      "fmulp %%st, %%st(1)\n\t" \
      "fldt (%[factor])\n\t" \
      "fmull %c[d]+8(%[m])\n\t" \
      "fmulp %%st, %%st(2)\n\t" \
      "jmp 2f\n\t" \
/* forward: the factors of j at j_factors + 64 order */ \
      "4:\n\t" \
      "movslq %k[order], %[scratch]\n\t" \
      "shlq $6, %[scratch]\n\t" \
      "addq %c[table](%[m]), %[scratch]\n\t" \
/* ah -= dh (GNU as: fsubr %st, %st(i) is st(i) - st) */ \
      "fld %%st(4)\n\t" \
      a_half_forward \
      "fstp %%st(0)\n\t" \
/* dh *= (x (j+½ + b)) f0 */ \
      "fldt %c[b](%[m])\n\t" \
      "faddl %c[d]+8(%[m])\n\t" \
      "fldt %c[x](%[m])\n\t" \
      "fmulp\n\t" \
      "fldt (%[scratch])\n\t" \
      "fmulp\n\t" \
      "fmulp %%st, %%st(5)\n\t" \
/* aw -= dw; dw *= (x (j+1 + b)) f1 */ \
      "fldt %c[dw](%[m])\n\t" \
      a_whole_forward \
      "fldt %c[b](%[m])\n\t" \
      "faddl %c[d]+16(%[m])\n\t" \
      "fldt %c[x](%[m])\n\t" \
      "fmulp\n\t" \
      "fldt 16(%[scratch])\n\t" \
      "fmulp\n\t" \
      "fmulp\n\t" \
      "fstpt %c[dw](%[m])\n\t" \
/* p *= λ f2, w *= λ f3 */ \
      "fldt (%[factor])\n\t" \
      "fldt 32(%[scratch])\n\t" \
      "fmulp\n\t" \
      "fmulp %%st, %%st(1)\n\t" \
      "fldt (%[factor])\n\t" \
      "fldt 48(%[scratch])\n\t" \
      "fmulp\n\t" \
      "fmulp %%st, %%st(2)\n\t" \
/* the terms p ah, w aw, their sum and the sum of their absolute values */ \
      "2:\n\t" \
      "fld %%st(0)\n\t" \
      "fmul %%st(3), %%st\n\t" \
      "fld %%st(2)\n\t" \
      "fmul %%st(5), %%st\n\t" \
      "fld %%st(1)\n\t" \
      term /* term pw ph p w ah aw dh */ \
      "fxch %%st(2)\n\t" \
      "fabs\n\t" \
      "fxch %%st(1)\n\t" \
      "fabs\n\t" \
      "faddp %%st, %%st(1)\n\t" /* contribution term p w ah aw dh */ \
      "fldt %c[sum](%[m])\n\t" \
      "faddp %%st, %%st(2)\n\t" /* contribution sum p w ah aw dh */ \
      abs_update \
/* contribution <= negligible (absolute sum): done */ \
      abs_load \
      "fmuls %c[f](%[m])\n\t" \
      "fcomip %%st(1), %%st\n\t" \
      "jae 5f\n\t" \
      "incl %k[terms]\n\t" \
/* leave_allowed, contribution <= leave_below sum and contribution >= smallest: leaving */ \
      "cmpl $0, %c[leave](%[m])\n\t" \
      "je 3f\n\t" \
      abs_load \
      "fmuls %c[f]+4(%[m])\n\t" \
      "fcomip %%st(1), %%st\n\t" \
      "jb 3f\n\t" \
      "fldt %c[smallest](%[m])\n\t" \
      "fcomip %%st(1), %%st\n\t" \
      "jbe 6f\n\t" \
      "3:\n\t" \
      "fstp %%st(0)\n\t" \
      "fstpt %c[sum](%[m])\n\t" \
      "addl %[delta], %k[order]\n\t" \
      "jmp 1b\n\t" \
      "5:\n\t" \
      "fstp %%st(0)\n\t" \
      "fstpt %c[sum](%[m])\n\t" \
      "fstp %%st(0)\n\t" \
      "fstp %%st(0)\n\t" \
      "fstp %%st(0)\n\t" \
      "fstp %%st(0)\n\t" \
      "fstp %%st(0)\n\t" \
      "addl %[delta], %k[order]\n\t" \
      "jmp 9f\n\t" \
      "6:\n\t" \
      "movl $-1, %[result]\n\t" \
      "fstp %%st(0)\n\t" \
      "fstpt %c[sum](%[m])\n\t" \
      "addl %[delta], %k[order]\n\t" \
      "jmp 7f\n\t" \
      "8:\n\t" \
      "movl $1, %[result]\n\t" \
      "7:\n\t" \
      "fstpt (%[to])\n\t" \
      "fstpt 16(%[to])\n\t" \
      "fstpt 32(%[to])\n\t" \
      "fstpt 48(%[to])\n\t" \
      "fstpt 64(%[to])\n\t" \
      "fldt %c[dw](%[m])\n\t" \
      "fstpt 80(%[to])\n\t" \
      "9:\n\t" \
      : [scratch] "+&r"(scratch), [order] "+&r"(order), [terms] "+&r"(terms), [result] "+&r"(result), \
        "=m"(to) \
      : [m] "r"(&m), [from] "r"(&from[0]), [to] "r"(&to[0]), "m"(from), [factor] "r"(factor), [stop] "r"(stop), [delta] "r"(delta), \
        [dw] "i"(offsetof(X87Walk, d_whole)), [sum] "i"(offsetof(X87Walk, sum)), [abs] "i"(offsetof(X87Walk, abs_sum)), [x] "i"(offsetof(X87Walk, x)), \
        [b] "i"(offsetof(X87Walk, b)), [smallest] "i"(offsetof(X87Walk, smallest)), \
        [table] "i"(offsetof(X87Walk, j_factors)), [f] "i"(offsetof(X87Walk, negligible)), \
        [d] "i"(offsetof(X87Walk, j)), [order_at] "i"(offsetof(X87Walk, order_at)), \
        [max] "i"(offsetof(X87Walk, max_terms)), [leave] "i"(offsetof(X87Walk, leave_allowed)) \
      : "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");

template <bool Complement, bool Negative>
inline int x87_walk(X87Walk& m, bool up, const X87Terms& from, X87Terms& to, int& order, int& terms) {
  long scratch = 0;
  int result = 0;
  const int stop = up ? m.end : 0;
  const int delta = up ? 1 : -1;
  const long double* factor = up ? &m.lambda : &m.inverse_lambda;
#define NCT_X87_SUBTRACT_3 "fsubr %%st, %%st(3)\n\t"
#define NCT_X87_ADD_3 "fadd %%st, %%st(3)\n\t"
#define NCT_X87_SUBTRACT_4 "fsubr %%st, %%st(4)\n\t"
#define NCT_X87_ADD_4 "fadd %%st, %%st(4)\n\t"
#define NCT_X87_TERM(op) op " %%st(1), %%st\n\t"
#define NCT_X87_ABS_UPDATE "fldt %c[abs](%[m])\n\tfadd %%st(1), %%st\n\tfstpt %c[abs](%[m])\n\t"
#define NCT_X87_ABS_LOAD "fldt %c[abs](%[m])\n\t"
#define NCT_X87_SUM_LOAD "fld %%st(1)\n\t"
  if constexpr (!Complement && !Negative) {
    NCT_X87_WALK_LOOP(NCT_X87_SUBTRACT_3, NCT_X87_SUBTRACT_4, NCT_X87_ADD_4, "faddp %%st, %%st(3)\n\t",
                      NCT_X87_TERM("fadd"), "", NCT_X87_SUM_LOAD);
  } else if constexpr (!Complement) {
    NCT_X87_WALK_LOOP(NCT_X87_SUBTRACT_3, NCT_X87_SUBTRACT_4, NCT_X87_ADD_4, "faddp %%st, %%st(3)\n\t",
                      NCT_X87_TERM("fsub"), NCT_X87_ABS_UPDATE, NCT_X87_ABS_LOAD);
  } else if constexpr (!Negative) {
    NCT_X87_WALK_LOOP(NCT_X87_ADD_3, NCT_X87_ADD_4, NCT_X87_SUBTRACT_4, "fsubrp %%st, %%st(3)\n\t",
                      NCT_X87_TERM("fadd"), NCT_X87_ABS_UPDATE, NCT_X87_ABS_LOAD);
  } else {
    NCT_X87_WALK_LOOP(NCT_X87_ADD_3, NCT_X87_ADD_4, NCT_X87_SUBTRACT_4, "fsubrp %%st, %%st(3)\n\t",
                      NCT_X87_TERM("fsub"), NCT_X87_ABS_UPDATE, NCT_X87_ABS_LOAD);
  }
#undef NCT_X87_SUBTRACT_3
#undef NCT_X87_ADD_3
#undef NCT_X87_SUBTRACT_4
#undef NCT_X87_ADD_4
#undef NCT_X87_TERM
#undef NCT_X87_ABS_UPDATE
#undef NCT_X87_ABS_LOAD
#undef NCT_X87_SUM_LOAD
  return result;
}

#undef NCT_X87_WALK_LOOP

}  // namespace nct::accurate::detail
