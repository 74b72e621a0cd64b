select a from t where b = :B and c = ':no' /* :x */ -- :y
 and d = :d_1 and "e:f" = :B