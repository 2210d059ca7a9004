// The 137 patch points of the console. A jack's index in this table is its number everywhere:
// in routes, in preset cables and on the panel. Positions are panel millimetres.
#pragma once

namespace jk700
{
enum Kind : int { kInput = 0, kOutput = 1, kMult = 2 };

// An unpatched input reads its normal: nothing (-1), another jack, or one of these voice sums.
constexpr int kNormalVca1Sum = 1000;
constexpr int kNormalVca2Sum = 1001;

struct Jack700
{
    const char* id;
    int kind;
    int normal;
    bool voice; // belongs to a per-voice module: one value per voice slot
    float x, y;
};

constexpr int kNumJacks = 137;
extern const Jack700 jacks[kNumJacks];

// Jack numbers by name, for the modules that read and write them.
enum Id : int
{
    vco1_sine = 0,
    vco1_tri = 1,
    vco1_saw = 2,
    vco1_pulse = 3,
    vco1_pwm = 4,
    vco1_ext = 5,
    vco2_sine = 6,
    vco2_tri = 7,
    vco2_saw = 8,
    vco2_pulse = 9,
    vco2_sync = 10,
    vco2_ext = 11,
    vco3_sine = 12,
    vco3_tri = 13,
    vco3_saw = 14,
    vco3_pulse = 15,
    vco3_sync = 16,
    vco3_ext = 17,
    noise_white = 18,
    noise_pink = 19,
    rm_out = 20,
    rm_x = 21,
    rm_y = 22,
    vcf1_in = 23,
    vcf1_out = 24,
    vcf1_rescv = 25,
    vcf1_cv = 26,
    vcf2_in = 27,
    vcf2_out = 28,
    vcf2_cv = 29,
    vca1_in = 30,
    vca1_out = 31,
    vca1_cv = 32,
    vca2_in = 33,
    vca2_out = 34,
    vca2_cv = 35,
    rev_in = 36,
    rev_out = 37,
    pan_in1 = 38,
    pan_in2 = 39,
    pan_in3 = 40,
    out_l = 41,
    out_r = 42,
    ps_in1 = 43,
    ps_in2 = 44,
    ps_out = 45,
    ps_ext = 46,
    kb_cvout = 47,
    kb_gateout = 48,
    vp_pos = 49,
    vp_neg = 50,
    lfo1_out = 51,
    lfo1_cv = 52,
    lfo2_out = 53,
    lfo2_cv = 54,
    sh_out = 55,
    sh_in = 56,
    sh_clkout = 57,
    sh_clkin = 58,
    amp_in = 59,
    amp_out = 60,
    ef_in = 61,
    ef_out = 62,
    int_in = 63,
    int_out = 64,
    adsr1_gate = 65,
    adsr1_out = 66,
    adsr2_gate = 67,
    adsr2_out = 68,
    mix_in1 = 69,
    mix_in2 = 70,
    mix_in3 = 71,
    mix_inv = 72,
    mix_out = 73,
    mult1_1 = 74,
    mult1_2 = 75,
    mult1_3 = 76,
    mult1_4 = 77,
    mult1_5 = 78,
    mult2_1 = 79,
    mult2_2 = 80,
    mult2_3 = 81,
    mult2_4 = 82,
    mult2_5 = 83,
    ps1_out1 = 84,
    ps1_out2 = 85,
    ps1_in = 86,
    seq_cp_start = 87,
    seq_cp_continue = 88,
    seq_cp_stop = 89,
    seq_cp_end = 90,
    seq_startout = 91,
    seq_endout = 92,
    clk_cv = 93,
    clk_ext = 94,
    clk_out1 = 95,
    clk_out2 = 96,
    step1_in = 97,
    step1_gate = 98,
    step2_in = 99,
    step2_gate = 100,
    step3_in = 101,
    step3_gate = 102,
    step4_in = 103,
    step4_gate = 104,
    step5_in = 105,
    step5_gate = 106,
    step6_in = 107,
    step6_gate = 108,
    step7_in = 109,
    step7_gate = 110,
    step8_in = 111,
    step8_gate = 112,
    step9_in = 113,
    step9_gate = 114,
    step10_in = 115,
    step10_gate = 116,
    step11_in = 117,
    step11_gate = 118,
    step12_in = 119,
    step12_gate = 120,
    par_a1 = 121,
    par_a2 = 122,
    par_b1 = 123,
    par_b2 = 124,
    par_c1 = 125,
    par_c2 = 126,
    ser_out1 = 127,
    ser_out2 = 128,
    kb_cv1 = 129,
    kb_cv2 = 130,
    kb_gate = 131,
    kb_trig = 132,
    kb_bend = 133,
    kb_vel = 134,
    kb_mod = 135,
    kb_at = 136,
};

// Index of the jack with this identifier, or -1.
int find(const char* id);

inline bool isMult1(int j) { return j >= mult1_1 && j <= mult1_5; }
inline bool isMult2(int j) { return j >= mult2_1 && j <= mult2_5; }
} // namespace jk700
