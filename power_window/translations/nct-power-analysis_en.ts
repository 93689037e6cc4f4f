<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>DistributionChart</name>
    <message>
        <source>臨界値</source>
        <translation>Critical value</translation>
    </message>
    <message>
        <source>検定統計量 ｔ</source>
        <translation>Test statistic t</translation>
    </message>
    <message>
        <source>確率密度</source>
        <translation>Density</translation>
    </message>
    <message>
        <source>帰無仮説 (中心ｔ)</source>
        <translation>H0 (central t)</translation>
    </message>
    <message>
        <source>対立仮説 (非心ｔ)</source>
        <translation>H1 (noncentral t)</translation>
    </message>
    <message>
        <source>α</source>
        <translation>α</translation>
    </message>
    <message>
        <source>β</source>
        <translation>β</translation>
    </message>
</context>
<context>
    <name>PowerAnalysisWindow</name>
    <message>
        <source>検定力分析</source>
        <translation>Power Analysis</translation>
    </message>
    <message>
        <source>検定(&amp;T)</source>
        <translation>&amp;Test</translation>
    </message>
    <message>
        <source>標本の取り方：１標本、対応のある２標本、独立な２標本</source>
        <translation>How the samples are taken: one sample, paired samples or two independent samples</translation>
    </message>
    <message>
        <source>１標本</source>
        <translation>One sample</translation>
    </message>
    <message>
        <source>対応のある２標本</source>
        <translation>Paired samples</translation>
    </message>
    <message>
        <source>独立な２標本</source>
        <translation>Two independent samples</translation>
    </message>
    <message>
        <source>第２群(&amp;G)</source>
        <translation>Second &amp;group</translation>
    </message>
    <message>
        <source>第２群の大きさの決め方：標本サイズ ｎ２ を入れるか、比 ｋ＝ｎ２／ｎ１ を入れるか</source>
        <translation>How the second group's size is given: its sample size n2, or the ratio k = n2/n1</translation>
    </message>
    <message>
        <source>比 ｋ＝ｎ２／ｎ１</source>
        <translation>Ratio k = n2/n1</translation>
    </message>
    <message>
        <source>標本サイズ ｎ２</source>
        <translation>Sample size n2</translation>
    </message>
    <message>
        <source>第２群</source>
        <translation>Second group</translation>
    </message>
    <message>
        <source>比 ｋ または第２群の標本サイズ ｎ２</source>
        <translation>The ratio k or the second group's sample size n2</translation>
    </message>
    <message>
        <source>対立仮説(&amp;A)</source>
        <translation>&amp;Alternative</translation>
    </message>
    <message>
        <source>両側検定か、片側検定 (平均が大きい、小さい) か</source>
        <translation>Two-sided test, or one-sided (mean greater, mean less)</translation>
    </message>
    <message>
        <source>両側</source>
        <translation>Two-sided</translation>
    </message>
    <message>
        <source>片側 (大きい)</source>
        <translation>One-sided (greater)</translation>
    </message>
    <message>
        <source>片側 (小さい)</source>
        <translation>One-sided (less)</translation>
    </message>
    <message>
        <source>求める値(&amp;S)</source>
        <translation>&amp;Solve for</translation>
    </message>
    <message>
        <source>標本サイズ、効果量、有意水準、検定力のうち、ほかの三つから求めるもの</source>
        <translation>Which of sample size, effect size, significance level and power is computed from the other three</translation>
    </message>
    <message>
        <source>標本サイズ ｎ</source>
        <translation>Sample size n</translation>
    </message>
    <message>
        <source>効果量 ｄ</source>
        <translation>Effect size d</translation>
    </message>
    <message>
        <source>有意水準 α</source>
        <translation>Significance level α</translation>
    </message>
    <message>
        <source>検定力</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>標本サイズ ｎ(&amp;N)</source>
        <translation>Sample size &amp;n</translation>
    </message>
    <message>
        <source>標本サイズ (独立な２標本では第１群の標本サイズ ｎ１)</source>
        <translation>Sample size (for two independent samples, the first group's size n1)</translation>
    </message>
    <message>
        <source>効果量 ｄ(&amp;D)</source>
        <translation>Effect size &amp;d</translation>
    </message>
    <message>
        <source>効果量 ｄ (平均の差を標準偏差で割ったもの)</source>
        <translation>Effect size d (the difference in means divided by the standard deviation)</translation>
    </message>
    <message>
        <source>有意水準 α(&amp;L)</source>
        <translation>Significance &amp;level α</translation>
    </message>
    <message>
        <source>有意水準 α (０より大きく１より小さい値)</source>
        <translation>Significance level α (greater than 0, less than 1)</translation>
    </message>
    <message>
        <source>検定力(&amp;P)</source>
        <translation>&amp;Power</translation>
    </message>
    <message>
        <source>検定力 １−β (０より大きく１より小さい値)</source>
        <translation>Power 1 − β (greater than 0, less than 1)</translation>
    </message>
    <message>
        <source>計算結果</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>帰無仮説と対立仮説の下での検定統計量の分布</source>
        <translation>Distribution of the test statistic under the null hypothesis and the alternative</translation>
    </message>
    <message>
        <source>標本サイズと検定力</source>
        <translation>Power against sample size</translation>
    </message>
    <message>
        <source>第１群の標本サイズ ｎ１(&amp;N)</source>
        <translation>First group's sample size &amp;n1</translation>
    </message>
    <message>
        <source>第１群の標本サイズ ｎ１</source>
        <translation>First group's sample size n1</translation>
    </message>
    <message>
        <source>標本サイズ ｎ１</source>
        <translation>Sample size n1</translation>
    </message>
    <message>
        <source>ｋには０より大きい値を入れてください</source>
        <translation>Enter a value greater than 0 for k</translation>
    </message>
    <message>
        <source>ｎ２には１以上の値を入れてください</source>
        <translation>Enter a value of at least 1 for n2</translation>
    </message>
    <message>
        <source>%1には%2以上の値を入れてください</source>
        <translation>Enter a value of at least %2 for %1</translation>
    </message>
    <message>
        <source>ｄには数値を入れてください</source>
        <translation>Enter a number for d</translation>
    </message>
    <message>
        <source>αには０より大きく１より小さい値を入れてください</source>
        <translation>Enter a value greater than 0 and less than 1 for α</translation>
    </message>
    <message>
        <source>検定力には０より大きく１より小さい値を入れてください</source>
        <translation>Enter a value greater than 0 and less than 1 for the power</translation>
    </message>
    <message>
        <source>ｎ１</source>
        <translation>n1</translation>
    </message>
    <message>
        <source>ｎ</source>
        <translation>n</translation>
    </message>
    <message>
        <source>赤で示した欄を直してください</source>
        <translation>Correct the fields marked in red</translation>
    </message>
    <message>
        <source>ｄの絶対値が大きすぎます</source>
        <translation>d is too large in magnitude</translation>
    </message>
    <message>
        <source>%1＝%2 まででは検定力 %3 に届きません</source>
        <translation>The power does not reach %3 for %1 up to %2</translation>
    </message>
    <message>
        <source>第２群の標本サイズ ｎ２：%1</source>
        <translation>Second group's sample size n2: %1</translation>
    </message>
    <message>
        <source>自由度：%1</source>
        <translation>Degrees of freedom: %1</translation>
    </message>
    <message>
        <source>非心度 δ：%1</source>
        <translation>Noncentrality δ: %1</translation>
    </message>
    <message>
        <source>臨界値：%1</source>
        <translation>Critical value: %1</translation>
    </message>
    <message>
        <source>検定力：%1</source>
        <translation>Power: %1</translation>
    </message>
    <message>
        <source>β：%1</source>
        <translation>β: %1</translation>
    </message>
    <message>
        <source>この ｄ では %1 を増やしても検定力は α より大きくなりません</source>
        <translation>With this d the power does not exceed α however large %1 is</translation>
    </message>
    <message>
        <source>この ｄ、α、検定力に合う %1 はありません</source>
        <translation>No %1 fits this d, α and power</translation>
    </message>
    <message>
        <source>最小の %1 で検定力 %2 に達します</source>
        <translation>The smallest %1 already reaches power %2</translation>
    </message>
    <message>
        <source>検定力がちょうど %1 になる %2：%3</source>
        <translation>%2 at which the power is exactly %1: %3</translation>
    </message>
    <message>
        <source>この %1、α で検定力 %2 になる ｄ はありません</source>
        <translation>No d gives power %2 with this %1 and α</translation>
    </message>
    <message>
        <source>この %1、ｄ で検定力 %2 になる α はありません</source>
        <translation>No α gives power %2 with this %1 and d</translation>
    </message>
</context>
<context>
    <name>PowerCurveChart</name>
    <message>
        <source>標本サイズ ｎ</source>
        <translation>Sample size n</translation>
    </message>
    <message>
        <source>検定力</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>現在の値</source>
        <translation>Present values</translation>
    </message>
</context>
</TS>
